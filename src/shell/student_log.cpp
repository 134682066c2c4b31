// The student log written with checked POSIX calls: whole new files under a temporary name,
// flushed, then renamed into place; every write, flush, close and rename is verified.
#include "shell/student_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/system_errors.h"
#include "shell/log_record.h"

namespace ortex {

namespace {

const char* const LineEnd = "\r\n";

const char* const CreateFailure = "Не удается создать файл";
const char* const OpenFailure = "Не удается открыть файл";
const char* const WriteFailure = "Ошибка записи в файл";
const char* const KeepFailure = "Не удается сохранить прежний журнал";

const char* const NotRegularReason = "это не обычный файл";
const char* const SymlinkReason = "это символическая ссылка, а не файл";

// The largest number of kept logs looked through for a free name.
constexpr int MostKeptLogs = 10000;

[[noreturn]] void Fail(const std::string& what, const std::string& path, const std::string& reason) {
    throw EFileError(what + " \"" + path + "\": " + reason);
}

[[noreturn]] void FailErrno(const std::string& what, const std::string& path, int error) {
    Fail(what, path, SystemErrorText(error));
}

std::string InDirectory(const std::string& dir, const std::string& name) { return dir + "/" + name; }

bool NoHardLinks(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS;
}

int SyncFile(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

// Linux releases the descriptor even when close reports EINTR, and the data has been synced
// by then, so only a real error counts.
int CloseFile(int fd) {
    if (::close(fd) != 0 && errno != EINTR) return errno;
    return 0;
}

// Makes a new or renamed directory entry durable. Best effort: the file's own data is
// already on the disk, and a failure here changes nothing the student could act on.
void SyncDirectory(const std::string& dir, const std::function<void()>& step) {
    const int fd = ::open(dir.empty() ? "/" : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    step();
    SyncFile(fd);
    ::close(fd);
}

// The reason a path that exists cannot be the log, or an empty text when it is a regular file.
std::string NotALogReason(const struct stat& info) {
    if (S_ISREG(info.st_mode)) return {};
    if (S_ISLNK(info.st_mode)) return SymlinkReason;
    if (S_ISDIR(info.st_mode)) return SystemErrorText(EISDIR);
    return NotRegularReason;
}

// Opens the log for reading. Only a regular file is accepted: a symbolic link planted under the
// log's name is not followed, and a pipe or device is neither waited on nor read. O_NONBLOCK
// keeps the open of a pipe from blocking; it has no effect on regular files. Returns -1 with
// errno set when the file cannot be opened at all; throws when it is not a regular file.
int OpenLogForReading(const std::string& path, const std::string& failure) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return -1;
    if (const std::string reason = NotALogReason(info); !reason.empty()) Fail(failure, path, reason);
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        Fail(failure, path, NotRegularReason);
    }
    return fd;
}

// Returns the number of bytes read (at most size), or -1 with errno set.
ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
    ssize_t got;
    do {
        got = ::read(fd, buffer, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

struct TOldLog {
    bool Exists = false;
    bool Keep = false;
};

// What registration is about to replace, judged by the one reader of the log. Where that reader
// is strict, keeping is lenient: only a file it reads as the registration lines alone (a student
// who wrote no results) or an empty file is replaced. A complete log is kept, and so is every
// file the reader refuses (a number written as "007" or above a counter's range, a text line
// longer than 40 characters, a file cut short or edited by hand), since it may still hold a
// student's results; kept under a "Test-N.exe" name it is lost to nobody. A log that cannot be
// read cannot be judged either, so it is kept too.
TOldLog InspectOldLog(const std::string& path) {
    const int fd = OpenLogForReading(path, CreateFailure);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) return {};
        if (error == EACCES) return {true, true};
        FailErrno(CreateFailure, path, error);
    }
    struct stat info {};
    const std::size_t size = ::fstat(fd, &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
    std::string bytes(MaxLogBytes + 1, '\0');
    std::size_t have = 0;
    bool readFailed = false;
    while (have < bytes.size()) {
        const ssize_t got = ReadSome(fd, bytes.data() + have, bytes.size() - have);
        readFailed = got < 0;
        if (got <= 0) break;
        have += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (readFailed) return {true, true};
    bytes.resize(have);
    if (have == 0 && size == 0) return {true, false};
    const TLogParse parsed = ParseStudentLog(bytes, size);
    return {true, !parsed.Ok || parsed.Record.Complete};
}

std::string RegistrationLines(const TCourseState& state) {
    std::string text;
    for (const std::string* field : {&state.Surname, &state.FirstName, &state.Group}) {
        text += FitRegistrationText(*field);
        text += LineEnd;
    }
    return text;
}

std::string ResultLines(const TCourseState& state, uint8_t correctCount) {
    std::string text;
    auto addNumber = [&text](uint8_t value) {
        text += std::to_string(static_cast<unsigned>(value));
        text += LineEnd;
    };
    for (const uint8_t attempts : state.QuizAttempts) addNumber(attempts);
    addNumber(state.TestAttempts);
    addNumber(correctCount);
    return text;
}

// Moves `from` to `to` through a hard link, only while `to` is free; `step` runs before each
// change of the disk.
bool MoveByLink(const std::string& from, const std::string& to, const std::function<void()>& step) {
    step();
    if (::link(from.c_str(), to.c_str()) == 0) {
        // Should the old name stay, the complete file is still there under the new one.
        step();
        ::unlink(from.c_str());
        return true;
    }
    if (!NoHardLinks(errno)) return false;
    // No hard links on this file system: a plain rename, only while the new name is free.
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0 || errno != ENOENT) return false;
    step();
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool MoveNoReplace(const std::string& from, const std::string& to, const std::function<void()>& step) {
    step();
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    return MoveByLink(from, to, step);
}

}  // namespace

std::string KeptLogFileName(int number) { return "Test-" + std::to_string(number) + ".exe"; }

TStudentLog::TStudentLog(std::function<std::string()> workDir, std::function<void()> beforeFileStep)
    : FWorkDir(std::move(workDir)), FBeforeFileStep(std::move(beforeFileStep)) {
    if (!FWorkDir) FWorkDir = [] { return WorkDir(); };
    if (!FBeforeFileStep) FBeforeFileStep = [] {};
}

void TStudentLog::Step() const { FBeforeFileStep(); }

// Writes the old log's bytes (when oldLog is a descriptor) and then text into a new file beside
// the log, flushed to the disk and closed; returns its path. On failure the new file is removed
// again and the error names the log itself.
std::string TStudentLog::WriteTemporary(const std::string& dir, const std::string& logPath, int oldLog,
                                        const std::string& text) const {
    // Registration creates the log, the results write it; a failed write is a write error for both.
    const std::string createFailure = oldLog >= 0 ? WriteFailure : CreateFailure;
    static unsigned counter = 0;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = InDirectory(dir, std::string(".") + LogFileName + "." + std::to_string(::getpid()) + "." +
                                         std::to_string(++counter) + ".tmp");
        Step();
        do {
            fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0 && errno != EEXIST) FailErrno(createFailure, logPath, errno);
    }
    if (fd < 0) FailErrno(createFailure, logPath, EEXIST);

    auto writeAll = [this, fd](const char* data, std::size_t size) {
        std::size_t done = 0;
        while (done < size) {
            Step();
            const ssize_t written = ::write(fd, data + done, size - done);
            if (written < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            if (written == 0) return EIO;
            done += static_cast<std::size_t>(written);
        }
        return 0;
    };

    int error = 0;
    if (oldLog >= 0) {
        char buffer[1 << 16];
        for (;;) {
            const ssize_t got = ReadSome(oldLog, buffer, sizeof buffer);
            if (got < 0) error = errno;
            if (got <= 0) break;
            error = writeAll(buffer, static_cast<std::size_t>(got));
            if (error != 0) break;
        }
    }
    if (error == 0) error = writeAll(text.data(), text.size());
    if (error == 0) {
        Step();
        error = SyncFile(fd);
    }
    Step();
    const int closeError = CloseFile(fd);
    if (error == 0) error = closeError;
    if (error != 0) {
        Step();
        ::unlink(temporary.c_str());
        FailErrno(WriteFailure, logPath, error);
    }
    return temporary;
}

// Gives the complete log in logPath a second name, the first free "Test-N.exe", so that the
// registration's rename over "Test.txt" keeps it. link() and the no-replace rename never take
// a name that exists, even when another program creates it at the same moment.
void TStudentLog::KeepCompleteLog(const std::string& dir, const std::string& logPath) const {
    const std::function<void()> step = [this] { Step(); };
    for (int number = 2; number <= MostKeptLogs; ++number) {
        const std::string kept = InDirectory(dir, KeptLogFileName(number));
        Step();
        if (::link(logPath.c_str(), kept.c_str()) == 0) {
            SyncDirectory(dir, step);
            return;
        }
        int error = errno;
        if (error == EEXIST) continue;
        if (NoHardLinks(error)) {
            // No hard link possible: the log moves to the kept name and "Test.txt" is free
            // until the new registration takes it.
            if (MoveNoReplace(logPath, kept, step)) {
                SyncDirectory(dir, step);
                return;
            }
            error = errno;
            struct stat info {};
            if (error == EEXIST || ::lstat(kept.c_str(), &info) == 0) continue;
        }
        FailErrno(KeepFailure, logPath, error);
    }
    FailErrno(KeepFailure, logPath, EEXIST);
}

void TStudentLog::Start(const TCourseState& state) {
    const std::string dir = FWorkDir();
    const std::string path = InDirectory(dir, LogFileName);
    const std::string text = RegistrationLines(state);
    const std::function<void()> step = [this] { Step(); };

    const TOldLog old = InspectOldLog(path);
    if (old.Keep) KeepCompleteLog(dir, path);

    // An earlier log that stayed under the old name would receive this student's results on
    // top of another student's registration, so a failed registration leaves no "Test.txt".
    auto removeOld = [&] {
        struct stat info {};
        if (!old.Exists || ::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
        Step();
        ::unlink(path.c_str());
        SyncDirectory(dir, step);
    };
    std::string temporary;
    try {
        temporary = WriteTemporary(dir, path, -1, text);
    } catch (const EFileError&) {
        removeOld();
        throw;
    }
    Step();
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        Step();
        ::unlink(temporary.c_str());
        removeOld();
        FailErrno(CreateFailure, path, error);
    }
    SyncDirectory(dir, step);
}

void TStudentLog::AppendResults(const TCourseState& state, uint8_t correctCount) {
    const std::string dir = FWorkDir();
    const std::string path = InDirectory(dir, LogFileName);
    const std::string text = ResultLines(state, correctCount);
    const std::function<void()> step = [this] { Step(); };

    const int old = OpenLogForReading(path, OpenFailure);
    if (old < 0) FailErrno(OpenFailure, path, errno);
    std::string temporary;
    try {
        temporary = WriteTemporary(dir, path, old, text);
    } catch (...) {
        ::close(old);
        throw;
    }
    ::close(old);
    Step();
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        Step();
        ::unlink(temporary.c_str());
        FailErrno(WriteFailure, path, error);
    }
    SyncDirectory(dir, step);

    if (MoveNoReplace(path, InDirectory(dir, CompletedLogFileName), step)) SyncDirectory(dir, step);
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
    return MoveNoReplace(from, to, [] {});
}

bool RenameByLink(const std::string& from, const std::string& to) { return MoveByLink(from, to, [] {}); }

TLessonLock::TLessonLock(const std::string& dir) {
    const std::string path = InDirectory(dir, LessonLockFileName);
    // O_NOFOLLOW: a symbolic link planted under the lock's name is never followed or created
    // through. The lock file is only opened and locked, never written, so a hard link to some
    // other file changes nothing in it.
    short type = F_WRLCK;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        // A lock file made by another account: a shared lock still conflicts with its holder.
        type = F_RDLCK;
        fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return;
    }
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    // Open-file-description locks belong to this descriptor alone: closing some other
    // descriptor of the same file elsewhere in the program does not release them.
    int result = ::fcntl(fd, F_OFD_SETLK, &lock);
    if (result != 0 && errno == EINVAL) result = ::fcntl(fd, F_SETLK, &lock);
    if (result == 0) {
        FFd = fd;
        return;
    }
    FHeldElsewhere = errno == EAGAIN || errno == EACCES;
    ::close(fd);
}

TLessonLock::~TLessonLock() {
    if (FFd >= 0) ::close(FFd);
}

}  // namespace ortex
