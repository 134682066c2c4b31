// Following the opened folders while the window is open: the file system's notices, or a rescan where it
// gives none.
#pragma once

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include "teacher/rescan_debounce.h"

namespace ortex {

class TClassWatch : public QObject {
    Q_OBJECT
public:
    // How often the folders are read again where the file system reports no changes (network
    // shares, or more folders than the system lets a program watch).
    static constexpr int PollMs = 1500;

    explicit TClassWatch(QObject* parent = nullptr);

    // Watches every directory under the roots (links are not followed) and the given log files;
    // called again after each rescan, so that new directories are watched too.
    void Watch(const QStringList& roots, const QStringList& files);
    void Stop();
    bool Polling() const { return FPoll.isActive(); }

signals:
    // The folders have changed (or the poll came round): time to read them again.
    void RescanDue();

private:
    void Noticed();
    void Fire();

    QFileSystemWatcher* FWatcher;
    TRescanDebounce FDebounce;
    QElapsedTimer FClock;
    QTimer FDue;
    QTimer FPoll;
};

// True when the directory lies on a file system whose changes made on other computers reach no
// local notice (NFS, SMB/CIFS, FUSE mounts and the like).
bool IsRemoteFileSystem(const QString& path);

}  // namespace ortex
