// The student log written with checked POSIX calls: whole new files under a temporary name,
// flushed, then renamed into place; every write, flush, close and rename is verified.
#include "shell/student_log.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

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
const char* const ForeignLogReason =
    "в нем не журнал этой регистрации (его записала другая регистрация или программа), файл оставлен "
    "без изменений";
const char* const ResultsDoneReason = "результаты этой регистрации уже записаны";
const char* const NotRegisteredReason = "регистрация не записала журнал, результаты добавить некуда";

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

// The system calls of the log, each behind the step hook: a step the hook fails returns -1 with
// the hook's errno, as the call itself would.
class TDisk {
public:
    explicit TDisk(const TFileStepHook& hook) : FHook(hook) {}

    bool Refused(TFileStep step) const {
        const int error = FHook ? FHook(step) : 0;
        if (error == 0) return false;
        errno = error;
        return true;
    }

    int Open(const std::string& path, int flags, TFileStep step, mode_t mode = 0) const {
        int fd = -1;
        do {
            if (Refused(step)) return -1;
            fd = ::open(path.c_str(), flags, mode);
        } while (fd < 0 && errno == EINTR);
        return fd;
    }
    ssize_t Read(int fd, char* buffer, std::size_t size) const {
        ssize_t got;
        do {
            if (Refused(TFileStep::Read)) return -1;
            got = ::read(fd, buffer, size);
        } while (got < 0 && errno == EINTR);
        return got;
    }
    // 0, or the errno of the write that failed.
    int WriteAll(int fd, const char* data, std::size_t size) const {
        std::size_t done = 0;
        while (done < size) {
            if (Refused(TFileStep::Write)) return errno;
            const ssize_t written = ::write(fd, data + done, size - done);
            if (written < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            if (written == 0) return EIO;
            done += static_cast<std::size_t>(written);
        }
        return 0;
    }
    int Sync(int fd) const {
        if (Refused(TFileStep::Flush)) return errno;
        while (::fsync(fd) != 0) {
            if (errno != EINTR) return errno;
        }
        return 0;
    }
    // Linux releases the descriptor even when close reports EINTR, and the data has been synced
    // by then, so only a real error counts. A refused close still releases the descriptor.
    int Close(int fd) const {
        const bool refused = Refused(TFileStep::Close);
        const int error = refused ? errno : 0;
        if (::close(fd) != 0 && errno != EINTR && !refused) return errno;
        return error;
    }
    int Link(const std::string& from, const std::string& to) const {
        if (Refused(TFileStep::Link)) return -1;
        return ::link(from.c_str(), to.c_str());
    }
    int Rename(const std::string& from, const std::string& to) const {
        if (Refused(TFileStep::Rename)) return -1;
        return std::rename(from.c_str(), to.c_str());
    }
    int RenameNoReplace(const std::string& from, const std::string& to) const {
        if (Refused(TFileStep::Rename)) return -1;
        return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    }
    int Remove(const std::string& path) const {
        if (Refused(TFileStep::Remove)) return -1;
        return ::unlink(path.c_str());
    }
    // Makes a new or renamed directory entry durable. Best effort: the file's own data is
    // already on the disk, and a failure here changes nothing the student could act on.
    void SyncDirectory(const std::string& dir) const {
        const int fd = ::open(dir.empty() ? "/" : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        if (!Refused(TFileStep::FlushDirectory)) {
            while (::fsync(fd) != 0 && errno == EINTR) {
            }
        }
        ::close(fd);
    }

private:
    const TFileStepHook& FHook;
};

// The reason a path that exists cannot be the log, or an empty text when it is a regular file.
std::string NotALogReason(const struct stat& info) {
    if (S_ISREG(info.st_mode)) return {};
    if (S_ISLNK(info.st_mode)) return SymlinkReason;
    if (S_ISDIR(info.st_mode)) return SystemErrorText(EISDIR);
    return NotRegularReason;
}

// Opens a file of the lesson for reading. Only a regular file is accepted: a symbolic link
// planted under its name is not followed, and a pipe or device is neither waited on nor read.
// O_NONBLOCK keeps the open of a pipe from blocking; it has no effect on regular files. Returns
// -1 with errno set when the file cannot be opened at all; throws when it is not a regular file.
int OpenForReading(const TDisk& disk, const std::string& path, const std::string& failure) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return -1;
    if (const std::string reason = NotALogReason(info); !reason.empty()) Fail(failure, path, reason);
    const int fd = disk.Open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, TFileStep::OpenToRead);
    if (fd < 0) return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        Fail(failure, path, NotRegularReason);
    }
    return fd;
}

// Reads up to `limit` bytes of an open file into `bytes`, then closes it; the file's size is
// stored in `size`. Returns 0 or the errno of the read that failed.
int ReadAndClose(const TDisk& disk, int fd, std::size_t limit, std::string& bytes, std::size_t& size) {
    struct stat info {};
    size = ::fstat(fd, &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
    bytes.assign(limit, '\0');
    std::size_t have = 0;
    int error = 0;
    while (have < bytes.size()) {
        const ssize_t got = disk.Read(fd, bytes.data() + have, bytes.size() - have);
        if (got < 0) error = errno;
        if (got <= 0) break;
        have += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(have);
    return error;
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
TOldLog InspectOldLog(const TDisk& disk, const std::string& path) {
    const int fd = OpenForReading(disk, path, CreateFailure);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) return {};
        if (error == EACCES) return {true, true};
        FailErrno(CreateFailure, path, error);
    }
    std::string bytes;
    std::size_t size = 0;
    if (ReadAndClose(disk, fd, MaxLogBytes + 1, bytes, size) != 0) return {true, true};
    if (bytes.empty() && size == 0) return {true, false};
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

// Moves `from` to `to` through a hard link, only while `to` is free. 0 when moved, else an errno
// (EEXIST when `to` is taken).
int MoveByLink(const TDisk& disk, const std::string& from, const std::string& to) {
    if (disk.Link(from, to) == 0) {
        // Should the old name stay, the complete file is still there under the new one.
        disk.Remove(from);
        return 0;
    }
    const int error = errno;
    if (!NoHardLinks(error)) return error;
    // No hard links on this file system: a plain rename, only while the new name is free.
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    return disk.Rename(from, to) == 0 ? 0 : errno;
}

int MoveNoReplace(const TDisk& disk, const std::string& from, const std::string& to) {
    if (disk.RenameNoReplace(from, to) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    return MoveByLink(disk, from, to);
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return ::lstat(a.c_str(), &first) == 0 && ::lstat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// 128 bits from the system's random source as 32 lower-case hex digits.
std::string NewSittingId() {
    unsigned char bytes[16];
    std::size_t have = 0;
    while (have < sizeof bytes) {
        const ssize_t got = ::getrandom(bytes + have, sizeof bytes - have, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw EFileError("Не удается получить случайное число для записи о занятии: " +
                             SystemErrorText(errno));
        }
        have += static_cast<std::size_t>(got);
    }
    static const char* const Hex = "0123456789abcdef";
    std::string id;
    for (const unsigned char b : bytes) {
        id += Hex[b >> 4];
        id += Hex[b & 15];
    }
    return id;
}

// The temporary files of a file are named after it: the name with a leading dot, then
// ".<pid>.<n>.tmp" (".Test.txt.812.1.tmp"; the record's name has its dot already).
std::string HiddenName(const std::string& name) { return name[0] == '.' ? name : "." + name; }

// True for the names of the temporary files the lesson writes for the file `base`.
bool IsTemporaryOf(const std::string& name, const std::string& base) {
    const std::string prefix = HiddenName(base) + ".";
    const std::string suffix = ".tmp";
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const std::size_t dot = middle.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == middle.size()) return false;
    for (std::size_t i = 0; i < middle.size(); ++i) {
        if (i != dot && (middle[i] < '0' || middle[i] > '9')) return false;
    }
    return true;
}

}  // namespace

std::string KeptLogFileName(int number) { return "Test-" + std::to_string(number) + ".exe"; }

TStudentLog::TStudentLog(std::function<std::string()> workDir, TFileStepHook beforeFileStep,
                         TSittingClock clock)
    : FWorkDir(std::move(workDir)), FBeforeFileStep(std::move(beforeFileStep)), FClock(std::move(clock)) {
    if (!FWorkDir) FWorkDir = [] { return WorkDir(); };
    if (!FClock) FClock = [] { return std::time(nullptr); };
}

int TStudentLog::Step(TFileStep step) const { return FBeforeFileStep ? FBeforeFileStep(step) : 0; }

// Writes text into a new temporary file of baseName (see HiddenName) beside the log, flushed to the
// disk and closed; returns its path. On failure the new file is removed again and the error,
// `failure` or a write error, names logPath.
std::string TStudentLog::WriteTemporary(const std::string& dir, const std::string& baseName,
                                        const std::string& logPath, const std::string& text,
                                        const char* failure) const {
    const TDisk disk(FBeforeFileStep);
    static unsigned counter = 0;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = InDirectory(dir, HiddenName(baseName) + "." + std::to_string(::getpid()) + "." +
                                         std::to_string(++counter) + ".tmp");
        fd = disk.Open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, TFileStep::Create,
                       0666);
        if (fd < 0 && errno != EEXIST) FailErrno(failure, logPath, errno);
    }
    if (fd < 0) FailErrno(failure, logPath, EEXIST);

    int error = disk.WriteAll(fd, text.data(), text.size());
    if (error == 0) error = disk.Sync(fd);
    const int closeError = disk.Close(fd);
    if (error == 0) error = closeError;
    if (error != 0) {
        disk.Remove(temporary);
        FailErrno(WriteFailure, logPath, error);
    }
    return temporary;
}

// Where KeepCompleteLog put the earlier log: a second name of it, or (without hard links) the
// log itself moved there.
struct TStudentLog::TKept {
    std::string Path;
    bool Moved = false;
};

// Gives the complete log in logPath a second name, the first free "Test-N.exe", so that the
// registration's rename over "Test.txt" keeps it. link() and the no-replace rename never take
// a name that exists, even when another program creates it at the same moment.
TStudentLog::TKept TStudentLog::KeepCompleteLog(const std::string& dir, const std::string& logPath) const {
    const TDisk disk(FBeforeFileStep);
    for (int number = 2; number <= MostKeptLogs; ++number) {
        const std::string kept = InDirectory(dir, KeptLogFileName(number));
        if (disk.Link(logPath, kept) == 0) {
            disk.SyncDirectory(dir);
            return {kept, false};
        }
        int error = errno;
        if (error == EEXIST) continue;
        if (NoHardLinks(error)) {
            // No hard link possible: the log moves to the kept name and "Test.txt" is free
            // until the new registration takes it.
            error = MoveNoReplace(disk, logPath, kept);
            if (error == 0) {
                disk.SyncDirectory(dir);
                return {kept, true};
            }
            struct stat info {};
            if (error == EEXIST || ::lstat(kept.c_str(), &info) == 0) continue;
        }
        FailErrno(KeepFailure, logPath, error);
    }
    FailErrno(KeepFailure, logPath, EEXIST);
}

// After a failed registration the earlier log is left as it was: the second name goes again
// (only while it still names the same file), a moved log comes back. Should that fail too, the
// log is still whole under its kept name.
void TStudentLog::UndoKeep(const std::string& dir, const std::string& logPath, const TKept& kept) const {
    const TDisk disk(FBeforeFileStep);
    if (kept.Moved) {
        MoveNoReplace(disk, kept.Path, logPath);
    } else if (SameFile(kept.Path, logPath)) {
        disk.Remove(kept.Path);
    }
    disk.SyncDirectory(dir);
}

std::string TStudentLog::Start(const TCourseState& state) {
    const TDisk disk(FBeforeFileStep);
    const std::string dir = FWorkDir();
    const std::string path = InDirectory(dir, LogFileName);
    const std::string text = RegistrationLines(state);
    FWritten.reset();
    FSitting.reset();

    const TOldLog old = InspectOldLog(disk, path);
    std::optional<TKept> kept;
    if (old.Keep) kept = KeepCompleteLog(dir, path);
    try {
        const std::string temporary = WriteTemporary(dir, LogFileName, path, text, CreateFailure);
        if (disk.Rename(temporary, path) != 0) {
            const int error = errno;
            disk.Remove(temporary);
            FailErrno(CreateFailure, path, error);
        }
    } catch (const EFileError&) {
        if (kept) UndoKeep(dir, path, *kept);
        throw;
    }
    disk.SyncDirectory(dir);
    FWritten = text;

    // The log is safe; the sitting's line follows it.
    try {
        FSitting = TSitting{NewSittingId(), FormatLocalSittingTime(FClock()), "", Sha256Hex(text)};
    } catch (const EFileError& e) {
        return e.what();
    }
    return WriteSitting(dir, *FSitting);
}

std::string TStudentLog::AppendResults(const TCourseState& state, uint8_t correctCount) {
    const TDisk disk(FBeforeFileStep);
    const std::string dir = FWorkDir();
    const std::string path = InDirectory(dir, LogFileName);

    const int old = OpenForReading(disk, path, OpenFailure);
    if (old < 0) FailErrno(OpenFailure, path, errno);
    std::string bytes;
    std::size_t size = 0;
    if (const int error = ReadAndClose(disk, old, MaxLogBytes + 1, bytes, size); error != 0) {
        FailErrno(OpenFailure, path, error);
    }
    // Results go only into the log this registration wrote: added to another student's lines
    // they would be that student's, and both students' results would be lost.
    if (!FWritten) Fail(WriteFailure, path, FSitting ? ResultsDoneReason : NotRegisteredReason);
    if (bytes != *FWritten || size != bytes.size()) Fail(WriteFailure, path, ForeignLogReason);

    const std::string complete = bytes + ResultLines(state, correctCount);
    const std::string temporary = WriteTemporary(dir, LogFileName, path, complete, WriteFailure);
    if (disk.Rename(temporary, path) != 0) {
        const int error = errno;
        disk.Remove(temporary);
        FailErrno(WriteFailure, path, error);
    }
    disk.SyncDirectory(dir);
    FWritten.reset();

    std::string notice;
    if (FSitting) {
        FSitting->Finished = FormatLocalSittingTime(FClock());
        FSitting->LogSha256 = Sha256Hex(complete);
        notice = WriteSitting(dir, *FSitting);
    }

    const std::string exe = InDirectory(dir, CompletedLogFileName);
    const int error = MoveNoReplace(disk, path, exe);
    if (error == 0) {
        disk.SyncDirectory(dir);
    } else if (error != EEXIST) {
        // A taken "Test.exe" (an earlier student's) keeps the log under its name by design; any
        // other failure is the student's to know, with the good news first.
        if (!notice.empty()) notice += "\n\n";
        notice += "Результаты записаны и сохранены в файле \"" + path + "\", но переименовать его в \"" +
                  CompletedLogFileName + "\" не удалось: " + SystemErrorText(error) +
                  ". Сообщите преподавателю, что журнал остался под именем \"" + LogFileName + "\".";
    }
    return notice;
}

// The record is rewritten whole, like the log: the sittings read back, this sitting's line
// replaced or added, the newest MaxSittings kept. Returns a notice when that failed: the log is
// written by then, so the lesson goes on, but the student is told, since the teacher will find
// this sitting's log without its times and should know why.
std::string TStudentLog::WriteSitting(const std::string& dir, const TSitting& sitting) const {
    const TDisk disk(FBeforeFileStep);
    const std::string path = InDirectory(dir, SittingsFileName);
    try {
        std::vector<TSitting> sittings;
        const int fd = OpenForReading(disk, path, OpenFailure);
        if (fd >= 0) {
            std::string bytes;
            std::size_t size = 0;
            if (const int error = ReadAndClose(disk, fd, MaxSittingsBytes, bytes, size); error != 0) {
                FailErrno(OpenFailure, path, error);
            }
            sittings = ParseSittings(bytes);
        } else if (errno != ENOENT) {
            FailErrno(OpenFailure, path, errno);
        }
        bool found = false;
        for (TSitting& s : sittings) {
            if (s.Id == sitting.Id) {
                s = sitting;
                found = true;
            }
        }
        if (!found) sittings.push_back(sitting);
        const std::string temporary =
            WriteTemporary(dir, SittingsFileName, path, FormatSittings(sittings), CreateFailure);
        if (disk.Rename(temporary, path) != 0) {
            const int error = errno;
            disk.Remove(temporary);
            FailErrno(WriteFailure, path, error);
        }
        disk.SyncDirectory(dir);
        return {};
    } catch (const EFileError& e) {
        return std::string("Журнал занятия записан, но время занятия в служебный файл не записано: ") +
               e.what() + ". Занятие продолжается.";
    }
}

void TStudentLog::RemoveLeftovers() {
    const TDisk disk(FBeforeFileStep);
    const std::string dir = FWorkDir();
    DIR* listing = ::opendir(dir.empty() ? "/" : dir.c_str());
    if (listing == nullptr) return;
    std::vector<std::string> temporaries, sittingTemporaries, logs;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (IsTemporaryOf(name, LogFileName)) temporaries.push_back(name);
        if (IsTemporaryOf(name, SittingsFileName)) sittingTemporaries.push_back(name);
        if (IsStudentLogName(name)) logs.push_back(name);
    }
    ::closedir(listing);

    // The bytes of a regular file of the directory, or nothing.
    auto read = [&](const std::string& name) -> std::optional<std::string> {
        struct stat info {};
        const std::string path = InDirectory(dir, name);
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
        try {
            const int fd = OpenForReading(disk, path, OpenFailure);
            if (fd < 0) return std::nullopt;
            std::string bytes;
            std::size_t size = 0;
            if (ReadAndClose(disk, fd, MaxLogBytes + 1, bytes, size) != 0 || size != bytes.size()) {
                return size > MaxLogBytes ? std::optional<std::string>(bytes) : std::nullopt;
            }
            return bytes;
        } catch (const EFileError&) {
            return std::nullopt;
        }
    };
    std::vector<std::string> logBytes;
    for (const std::string& name : logs) {
        if (auto bytes = read(name)) logBytes.push_back(*bytes);
    }

    bool changed = false;
    for (const std::string& name : temporaries) {
        const std::string path = InDirectory(dir, name);
        const auto bytes = read(name);
        if (!bytes) continue;  // not a regular file, or unreadable: not known to be ours to remove
        const TLogParse parsed = ParseStudentLog(*bytes);
        bool known = false;
        for (const std::string& log : logBytes) known = known || log == *bytes;
        if (parsed.Ok && parsed.Record.Complete && !known) {
            try {
                KeepCompleteLog(dir, path);
            } catch (const EFileError&) {
                continue;
            }
            logBytes.push_back(*bytes);
        }
        if (disk.Remove(path) == 0) changed = true;
    }
    for (const std::string& name : sittingTemporaries) {
        struct stat info {};
        const std::string path = InDirectory(dir, name);
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && disk.Remove(path) == 0)
            changed = true;
    }
    if (changed) disk.SyncDirectory(dir);
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
    const TFileStepHook none;
    return MoveNoReplace(TDisk(none), from, to) == 0;
}

bool RenameByLink(const std::string& from, const std::string& to) {
    const TFileStepHook none;
    return MoveByLink(TDisk(none), from, to) == 0;
}

namespace {

std::string LockReasonText(const std::string& path, const std::string& reason) {
    return "Папку занятия не удается заблокировать от второй копии программы (файл \"" + path +
           "\": " + reason + ").";
}

}  // namespace

TLessonLock::TLessonLock(const std::string& dir) : TLessonLock(dir, TLockSystem{}) {}

TLessonLock::TLessonLock(const std::string& dir, const TLockSystem& system) {
    const TDisk disk(system.BeforeStep);
    const std::string path = InDirectory(dir, LessonLockFileName);
    // A lock file that is not a regular file (a symbolic link, a pipe, a directory) is refused
    // and never followed, opened or waited on: O_NOFOLLOW | O_NONBLOCK, checked again on the
    // descriptor. The lock file is only opened and locked, never written, so a hard link to some
    // other file changes nothing in it.
    struct stat info {};
    std::string problem;
    if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        problem = NotALogReason(info);
    }
    short type = F_WRLCK;
    int fd = -1;
    int openError = 0;
    if (problem.empty()) {
        fd = disk.Open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, TFileStep::Create, 0666);
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            const int error = openError = errno;
            // A lock file made by another account or a read-only directory: a shared lock still
            // conflicts with a holder of the exclusive one.
            type = F_RDLCK;
            fd = disk.Open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, TFileStep::OpenToRead);
            if (fd < 0) errno = error;
        }
        if (fd < 0) problem = errno == ELOOP ? SymlinkReason : SystemErrorText(errno);
    }
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        fd = -1;
        problem = NotRegularReason;
    }
    if (fd >= 0) {
        struct flock lock {};
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        // Open-file-description locks belong to this descriptor alone: closing some other
        // descriptor of the same file elsewhere in the program does not release them.
        int result = disk.Refused(TFileStep::Lock) ? -1 : ::fcntl(fd, F_OFD_SETLK, &lock);
        if (result != 0 && errno == EINVAL) result = ::fcntl(fd, F_SETLK, &lock);
        if (result != 0 && (errno == EAGAIN || errno == EACCES)) {
            // The holder may be this very process: a launcher that took the lock as a lock of the
            // process (F_SETLK) and then ran this program. Such a lock is taken over with F_SETLK,
            // which a process's own lock never refuses; it then lasts while any descriptor of the
            // file stays open in this process, this one among them.
            struct flock holder = lock;
            holder.l_type = F_WRLCK;
            if (::fcntl(fd, F_OFD_GETLK, &holder) == 0 && holder.l_type != F_UNLCK &&
                holder.l_pid == ::getpid()) {
                result = ::fcntl(fd, F_SETLK, &lock);
            } else {
                errno = EAGAIN;
            }
        }
        if (result == 0) {
            FFd = fd;
            if (type == F_WRLCK) return;
            // A shared lock keeps out the holder of the exclusive one only: another copy that
            // also gets a shared lock is seen by the fallback.
            problem = SystemErrorText(openError);
        } else if (errno == EAGAIN || errno == EACCES) {
            FHeldElsewhere = true;
            ::close(fd);
            return;
        } else {
            problem = SystemErrorText(errno);
            ::close(fd);
        }
    }
    FProblem = LockReasonText(path, problem);
    TakeFallback(dir, system);
}

// The fallback: a lock on "<runtime dir>/ortex-lesson-<device>-<inode>.lock". The runtime
// directory is the user's own (mode 0700, on a local file system with locks), so it sees every
// copy of the same user on this computer, whatever the lesson directory's file system.
void TLessonLock::TakeFallback(const std::string& dir, const TLockSystem& system) {
    std::string runtime = system.RuntimeDir;
    if (runtime.empty()) {
        const char* fromEnvironment = std::getenv("XDG_RUNTIME_DIR");
        if (fromEnvironment != nullptr) runtime = fromEnvironment;
    }
    struct stat lessonDir {};
    struct stat runtimeDir {};
    const bool usable = !runtime.empty() && runtime[0] == '/' && ::stat(dir.c_str(), &lessonDir) == 0 &&
                        ::lstat(runtime.c_str(), &runtimeDir) == 0 && S_ISDIR(runtimeDir.st_mode) &&
                        runtimeDir.st_uid == ::geteuid() && (runtimeDir.st_mode & 077) == 0;
    int fd = -1;
    if (usable) {
        char name[96];
        std::snprintf(name, sizeof name, "ortex-lesson-%llx-%llx.lock",
                      static_cast<unsigned long long>(lessonDir.st_dev),
                      static_cast<unsigned long long>(lessonDir.st_ino));
        do {
            fd = ::open(InDirectory(runtime, name).c_str(),
                        O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EINTR);
        struct stat info {};
        if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd >= 0) {
        int result;
        do {
            result = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
        if (result == 0) {
            FFallbackFd = fd;
            FProblem +=
                " Другая копия программы в этой папке на этом компьютере не найдена, занятие начинается.";
            return;
        }
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            FHeldElsewhere = true;
            if (FFd >= 0) ::close(FFd);
            FFd = -1;
            return;
        }
    }
    FProblem +=
        " Проверить, не запущена ли в этой папке другая копия программы, тоже нельзя. Занятие "
        "начинается; не запускайте программу в этой папке второй раз.";
}

TLessonLock::~TLessonLock() {
    if (FFd >= 0) ::close(FFd);
    if (FFallbackFd >= 0) ::close(FFallbackFd);
}

}  // namespace ortex
