// The folders' watcher with its debounce and its poll.
#include "teacher/class_watch.h"

#include <sys/vfs.h>

#include <QFileInfo>
#include <QSet>
#include <filesystem>

namespace ortex {

namespace {

// The directories at and under a root, symbolic links not followed.
void CollectDirectories(const QString& root, QStringList& dirs) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path start(root.toStdString());
    // The root's own status is read without following a link, so a root that is a link, a file or
    // absent adds nothing.
    if (!fs::is_directory(fs::symlink_status(start, error))) return;
    dirs << root;
    fs::recursive_directory_iterator it(start, fs::directory_options::skip_permission_denied, error);
    // An error ends the walk without an exception; the directories gathered so far are kept.
    for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
        // is_directory follows links, so a link to a directory has to be ruled out separately.
        if (it->is_directory(error) && !it->is_symlink(error)) {
            dirs << QString::fromStdString(it->path().string());
        } else if (it->is_symlink(error)) {
            it.disable_recursion_pending();
        }
    }
}

}  // namespace

bool IsRemoteFileSystem(const QString& path) {
    struct statfs info {};
    // A path that cannot be queried counts as local, so it does not start the poll by itself.
    if (::statfs(QFile::encodeName(path).constData(), &info) != 0) return false;
    switch (static_cast<unsigned long>(info.f_type)) {
        case 0x6969UL:      // NFS
        case 0x517BUL:      // SMB
        case 0xFF534D42UL:  // CIFS
        case 0xFE534D42UL:  // SMB2
        case 0x65735546UL:  // FUSE
        case 0x01021997UL:  // 9P
        case 0x564C:        // NCP
        case 0x5346414FUL:  // AFS
        case 0x73757245UL:  // Coda
        case 0x47504653UL:  // GPFS
        case 0x00C36400UL:  // Ceph
            return true;
        default:
            return false;
    }
}

TClassWatch::TClassWatch(QObject* parent) : QObject(parent), FWatcher(new QFileSystemWatcher(this)) {
    FClock.start();
    // A single shot, started anew for each deadline. FPoll repeats and is joined straight to
    // RescanDue, so a poll does not wait for the debounce.
    FDue.setSingleShot(true);
    connect(&FDue, &QTimer::timeout, this, &TClassWatch::Fire);
    FPoll.setInterval(PollMs);
    connect(&FPoll, &QTimer::timeout, this, &TClassWatch::RescanDue);
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, &TClassWatch::Noticed);
    connect(FWatcher, &QFileSystemWatcher::fileChanged, this, &TClassWatch::Noticed);
}

void TClassWatch::Watch(const QStringList& roots, const QStringList& files) {
    QStringList dirs;
    bool remote = false;
    for (const QString& root : roots) {
        CollectDirectories(root, dirs);
        const QFileInfo info(root);
        // For a root that is a file, the folder holding it is checked.
        remote = remote || IsRemoteFileSystem(info.isDir() ? root : info.absolutePath());
    }
    QStringList wanted = dirs + files;
    // Overlapping roots would name a directory twice.
    wanted.removeDuplicates();
    const QSet<QString> keep(wanted.begin(), wanted.end());
    const QStringList watchedList = FWatcher->directories() + FWatcher->files();
    const QSet<QString> watched(watchedList.begin(), watchedList.end());
    QStringList gone, fresh;
    for (const QString& path : watchedList) {
        if (!keep.contains(path)) gone << path;
    }
    for (const QString& path : wanted) {
        if (!watched.contains(path)) fresh << path;
    }
    // Only the differences are passed to the watcher, so paths watched before and still wanted are
    // followed without a break.
    if (!gone.isEmpty()) FWatcher->removePaths(gone);
    // A path that could not be watched (it vanished meanwhile, or the system's limit of watches is
    // reached) leaves a blind spot that only a poll covers.
    bool blind = false;
    if (!fresh.isEmpty()) {
        // Only a refused path that still exists makes the poll necessary; one that has vanished
        // needs no watch. If at least one path was accepted, another rescan is requested. This
        // comes to rest, because a following call with the same paths finds nothing fresh.
        const QStringList refused = FWatcher->addPaths(fresh);
        for (const QString& path : refused) {
            if (QFileInfo::exists(path)) {
                blind = true;
                break;
            }
        }
        // What changed in a folder before its watch began is read by one more rescan.
        if (refused.size() < fresh.size()) Noticed();
    }
    if (remote || blind) {
        // Watch runs after each rescan, and starting an active timer again would begin its
        // interval anew.
        if (!FPoll.isActive()) FPoll.start();
    } else {
        FPoll.stop();
    }
}

// Both timers stop too, so neither a pending notice nor the poll emits RescanDue afterwards.
void TClassWatch::Stop() {
    const QStringList all = FWatcher->directories() + FWatcher->files();
    if (!all.isEmpty()) FWatcher->removePaths(all);
    FPoll.stop();
    FDue.stop();
}

void TClassWatch::Noticed() {
    const TRescanDebounce::TMs now(FClock.elapsed());
    FDebounce.Notice(now);
    const auto due = FDebounce.Due();
    // Due must hold a value once Notice has been called. Starting the timer again replaces the
    // earlier deadline, so a burst of notices leaves one timer running; a deadline already past
    // gives 0, not a negative interval.
    FDue.start(static_cast<int>(std::max<qint64>(0, (*due - now).count())));
}

// The timer can go off before the debounce agrees that the time has come. Take then refuses, and
// the timer is set for what remains, at least 1 ms, so that it does not spin at zero.
void TClassWatch::Fire() {
    const TRescanDebounce::TMs now(FClock.elapsed());
    if (FDebounce.Take(now)) {
        emit RescanDue();
    } else if (const auto due = FDebounce.Due()) {
        FDue.start(static_cast<int>(std::max<qint64>(1, (*due - now).count())));
    }
}

}  // namespace ortex
