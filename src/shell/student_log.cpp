// The student log written with checked POSIX calls: every write, flush and close is verified.
#include "shell/student_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/errors.h"
#include "platform/paths.h"

namespace ortex {

namespace {

const char* const LineEnd = "\r\n";

[[noreturn]] void Fail(const std::string& what, const std::string& path, const std::string& reason) {
    throw EFileError(what + " \"" + path + "\": " + reason);
}

[[noreturn]] void FailErrno(const std::string& what, const std::string& path, int error) {
    Fail(what, path, std::strerror(error));
}

std::string InDirectory(const std::string& dir, const char* name) { return dir + "/" + name; }

// Returns 0 once every byte is written, or the errno of the write that failed.
int WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return EIO;
        done += static_cast<std::size_t>(written);
    }
    return 0;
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
void SyncDirectory(const std::string& dir) {
    const int fd = ::open(dir.empty() ? "/" : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    SyncFile(fd);
    ::close(fd);
}

// Opens the log for writing. Only a regular file is accepted: a symbolic link planted under the
// log's name is not followed (which would empty whatever it points to), and a pipe or device is
// neither waited on nor written. O_NONBLOCK keeps the open of a pipe from blocking; it has no
// effect on regular files. Returns the descriptor and the file's size when opened.
std::pair<int, off_t> OpenLog(const std::string& path, int flags, const std::string& failure) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0660);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) FailErrno(failure, path, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        FailErrno(failure, path, error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        Fail(failure, path, "это не обычный файл");
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return {fd, info.st_size};
}

// Cuts the log back to the size it had before a failed append, through a fresh descriptor
// when the one that wrote is already gone.
void TruncateBack(const std::string& path, off_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        if (::ftruncate(fd, size) == 0) SyncFile(fd);
    }
    ::close(fd);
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

const char* const WriteFailure = "Ошибка записи в файл";
const char* const CloseFailure = "Ошибка при закрытии файла";

}  // namespace

TStudentLog::TStudentLog(std::function<std::string()> workDir) : FWorkDir(std::move(workDir)) {
    if (!FWorkDir) FWorkDir = [] { return WorkDir(); };
}

void TStudentLog::Start(const TCourseState& state) {
    const std::string dir = FWorkDir();
    const std::string path = InDirectory(dir, LogFileName);
    const std::string text = RegistrationLines(state);

    const int fd = OpenLog(path, O_CREAT | O_TRUNC, "Не удается создать файл").first;
    int error = WriteAll(fd, text);
    if (error == 0) error = SyncFile(fd);
    if (error != 0) {
        ::close(fd);
        // A log with half its registration lines would shift every later line; leave none.
        ::unlink(path.c_str());
        FailErrno(WriteFailure, path, error);
    }
    error = CloseFile(fd);
    if (error != 0) {
        ::unlink(path.c_str());
        FailErrno(CloseFailure, path, error);
    }
    SyncDirectory(dir);
}

void TStudentLog::AppendResults(const TCourseState& state, uint8_t correctCount) {
    const std::string dir = FWorkDir();
    const std::string path = InDirectory(dir, LogFileName);
    const std::string text = ResultLines(state, correctCount);

    // The results go to disk as one block; on any failure the file is cut back to its old size
    // so that it keeps its registration lines and the results can be written again.
    const auto [fd, oldSize] = OpenLog(path, O_APPEND, "Не удается открыть файл");
    int error = WriteAll(fd, text);
    if (error == 0) error = SyncFile(fd);
    if (error != 0) {
        if (::ftruncate(fd, oldSize) == 0) SyncFile(fd);
        ::close(fd);
        FailErrno(WriteFailure, path, error);
    }
    error = CloseFile(fd);
    if (error != 0) {
        TruncateBack(path, oldSize);
        FailErrno(CloseFailure, path, error);
    }

    if (RenameNoReplace(path, InDirectory(dir, CompletedLogFileName))) SyncDirectory(dir);
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    return RenameByLink(from, to);
}

bool RenameByLink(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) == 0) {
        // Should the old name stay, the complete file is still there under the new one.
        ::unlink(from.c_str());
        return true;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOTSUP && errno != ENOSYS) return false;
    // No hard links on this file system: a plain rename, only while the new name is free.
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0 || errno != ENOENT) return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace ortex
