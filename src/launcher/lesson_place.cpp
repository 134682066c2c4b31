// Where a student's lesson runs: the checks of the shared base and the choice of the student's
// own directory in it.
#include "launcher/lesson_place.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "launcher/launcher_config.h"
#include "platform/system_errors.h"

namespace ortex {

namespace fs = std::filesystem;

namespace {

std::string Joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (const auto& part : parts) text += (text.empty() ? "" : separator) + part;
    return text;
}

std::string InBase(const std::string& base, const std::string& name) {
    return base == "/" ? "/" + name : base + "/" + name;
}

// How many names past the last taken one are still looked at for the student's own directory:
// a name freed later by whoever took it does not split the student's logs over two directories.
constexpr int LookAhead = 64;
constexpr int MostNames = 100000;

}  // namespace

void CheckSharedBase(int baseFd, const std::string& base, const std::optional<TTeachers>& teachers) {
    struct stat info {};
    if (::fstat(baseFd, &info) != 0) {
        throw TLaunchError("базовый каталог «" + base + "» недоступен: " + SystemErrorText(errno));
    }
    std::vector<std::string> faults;
    std::vector<std::string> chmods;
    std::string chgrp;
    if (teachers) {
        if (info.st_gid != teachers->Gid) {
            faults.push_back("его группа не «" + teachers->Name + "»");
            chgrp = "chgrp " + ShellQuoted(teachers->Name) + " " + ShellQuoted(base);
        }
        if ((info.st_mode & S_ISGID) == 0) {
            faults.push_back("нет бита setgid (каталоги студентов получили бы их личные группы)");
            chmods.push_back("g+s");
        }
        if ((info.st_mode & 0050) != 0050) {
            faults.push_back("группа «" + teachers->Name + "» не может его читать");
            chmods.push_back("g+rx");
        }
    }
    if ((info.st_mode & 0022) != 0 && (info.st_mode & S_ISVTX) == 0) {
        faults.push_back("нет бита sticky (студент мог бы удалить чужой каталог урока)");
        chmods.push_back("+t");
    }
    if (::faccessat(baseFd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        faults.push_back("студенты не могут создавать в нём свои каталоги");
        chmods.push_back("o+wx");
    }
    if (faults.empty()) return;
    std::vector<std::string> commands;
    if (!chgrp.empty()) commands.push_back(chgrp);
    if (!chmods.empty()) commands.push_back("chmod " + Joined(chmods, ",") + " " + ShellQuoted(base));
    throw TLaunchError("базовый каталог «" + base + "» настроен не так, как нужно: " + Joined(faults, "; ") +
                       ". Исправляет администратор: " + Joined(commands, " && "));
}

TLessonDirectory OpenLessonDirectory(int baseFd, const std::string& base, const std::string& user, uid_t uid,
                                     unsigned mode, const std::optional<TTeachers>& teachers) {
    TLessonDirectory lesson;
    std::string firstFree;
    int lastTaken = 0;
    for (int n = 1; n <= MostNames && n <= lastTaken + LookAhead + 1; ++n) {
        const std::string name = n == 1 ? user : user + "." + std::to_string(n);
        const std::string path = InBase(base, name);
        struct stat info {};
        if (::fstatat(baseFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                throw TLaunchError("каталог урока «" + path + "» недоступен: " + SystemErrorText(errno));
            }
            if (firstFree.empty()) firstFree = name;
            continue;
        }
        if (!S_ISDIR(info.st_mode) || info.st_uid != uid) {
            if (lesson.Taken.empty()) lesson.Taken = path;
            lastTaken = n;
            continue;
        }
        const int fd = ::openat(baseFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            throw TLaunchError("каталог урока «" + path + "» не открывается: " + SystemErrorText(errno));
        if (::fstat(fd, &info) != 0 || info.st_uid != uid) {
            ::close(fd);
            throw TLaunchError("каталог урока «" + path +
                               "» подменён во время запуска; запустите урок ещё раз");
        }
        lesson.Fd = fd;
        lesson.Path = path;
        break;
    }
    if (lesson.Fd < 0) {
        if (firstFree.empty()) {
            throw TLaunchError("в «" + base + "» нет свободного имени для каталога урока пользователя «" +
                               user + "»: все заняты другими");
        }
        const std::string path = InBase(base, firstFree);
        if (::mkdirat(baseFd, firstFree.c_str(), mode) != 0) {
            if (errno == EEXIST) {
                throw TLaunchError("каталог урока «" + path +
                                   "» занят во время запуска; запустите урок ещё раз");
            }
            throw TLaunchError("не удаётся создать каталог урока «" + path + "»: " + SystemErrorText(errno));
        }
        const int fd = ::openat(baseFd, firstFree.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat info {};
        if (fd < 0 || ::fstat(fd, &info) != 0 || info.st_uid != uid) {
            if (fd >= 0) ::close(fd);
            throw TLaunchError("каталог урока «" + path +
                               "» подменён во время запуска; запустите урок ещё раз");
        }
        lesson.Fd = fd;
        lesson.Path = path;
    }
    if (lesson.Taken == lesson.Path) lesson.Taken.clear();

    struct stat info {};
    ::fstat(lesson.Fd, &info);
    if (teachers) {
        // The student is not in the teachers' group, so a chmod of theirs would clear the setgid bit:
        // the directory keeps the rights it was created with, and a wrong one is the administrator's.
        if (info.st_gid != teachers->Gid || (info.st_mode & S_ISGID) == 0 || (info.st_mode & 0050) != 0050 ||
            (info.st_mode & 0022) != 0) {
            const std::string dir = ShellQuoted(lesson.Path);
            const int fd = lesson.Fd;
            lesson.Fd = -1;
            ::close(fd);
            throw TLaunchError("каталог урока «" + lesson.Path +
                               "» создан до настройки общего каталога: группа «" + teachers->Name +
                               "» не может читать его журналы. Исправляет администратор: chgrp -R " +
                               ShellQuoted(teachers->Name) + " " + dir + " && chmod -R g+rX,go-w " + dir +
                               " && chmod g+s " + dir);
        }
    } else if ((info.st_mode & 07777 & ~S_ISGID) != mode) {
        // Some network file systems keep the rights on the server and refuse chmod; the lesson still runs.
        if (::fchmod(lesson.Fd, mode | (info.st_mode & S_ISGID)) != 0) {
            ::fprintf(stderr, "ortex: права каталога урока «%s» не изменены\n", lesson.Path.c_str());
        }
    }
    return lesson;
}

void LayOutContent(const std::string& content, const std::string& part, const std::string& lessonPath) {
    const fs::path source = fs::path(content) / part;
    std::error_code error;
    if (!fs::is_directory(source, error)) {
        throw TLaunchError("нет содержимого урока «" + source.string() + "»: пакет установлен не полностью");
    }
    const std::string fresh = "." + part + ".new";
    fs::remove_all(fresh, error);
    fs::copy(source, fresh, fs::copy_options::recursive, error);
    if (error) {
        fs::remove_all(fresh, error);
        throw TLaunchError("не удаётся скопировать содержимое урока в «" + lessonPath + "/" + part + "»");
    }
    // Swapped with the old copy in one step; the old one, now under the fresh name, goes after.
    if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, part.c_str(), RENAME_EXCHANGE) == 0) {
        // What is left of the old copy is removed at the next start.
        fs::remove_all(fresh, error);
        return;
    }
    if (::rename(fresh.c_str(), part.c_str()) == 0) {
        return;
    } else if (errno == ENOTEMPTY || errno == EEXIST || errno == ENOTDIR || errno == EISDIR) {
        // Where the file system cannot swap: the old copy goes first.
        fs::remove_all(part, error);
        if (!error && ::rename(fresh.c_str(), part.c_str()) == 0) return;
    }
    throw TLaunchError("не удаётся обновить «" + lessonPath + "/" + part + "»");
}

}  // namespace ortex
