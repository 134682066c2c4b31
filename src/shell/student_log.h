// The student log: "Test.txt" with the registration lines, completed with the results as "Test.exe".
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "shell/course_state.h"

namespace ortex {

inline constexpr const char* LogFileName = "Test.txt";
inline constexpr const char* CompletedLogFileName = "Test.exe";
// The lock file that keeps a second copy of the lesson out of a directory.
inline constexpr const char* LessonLockFileName = ".ortex.lock";

// The log's bytes are code page 1251, every line ends in CR LF. The file is never changed in
// place: each operation writes the whole new file under a temporary name in the same directory,
// flushes it to the disk and renames it over "Test.txt", so that at every moment "Test.txt" is
// either the old file or the new one, whole. New files get 0666 less the umask. File errors are
// EFileError with a message naming the file and the system's reason, in Russian.
class TStudentLog {
public:
    // workDir gives the directory of the log (without a trailing separator) at each call.
    // beforeFileStep, when given, runs before every step that changes the disk (creating,
    // writing, flushing or closing a file, linking, renaming, removing, flushing the directory):
    // the crash tests end the process there.
    explicit TStudentLog(std::function<std::string()> workDir,
                         std::function<void()> beforeFileStep = nullptr);

    // Writes "Test.txt" with the three registration lines, replacing an earlier one. An earlier
    // "Test.txt" that holds more than registration lines (a complete log, or anything the reader
    // of the log refuses) is first kept under the next free name "Test-2.exe", "Test-3.exe", ...
    // A failure leaves no "Test.txt" (a complete earlier log stays kept).
    void Start(const TCourseState& state);

    // Writes the existing "Test.txt" (never creating it) with the six quiz counters, the test
    // starts and correctCount added, then renames it "Test.exe" unless that name is taken. A
    // failed write leaves "Test.txt" as it was; a failed rename is not reported.
    void AppendResults(const TCourseState& state, uint8_t correctCount);

private:
    void Step() const;
    std::string WriteTemporary(const std::string& dir, const std::string& logPath, int oldLog,
                               const std::string& text) const;
    void KeepCompleteLog(const std::string& dir, const std::string& logPath) const;

    std::function<std::string()> FWorkDir;
    std::function<void()> FBeforeFileStep;
};

// The name a complete log left in "Test.txt" is kept under: "Test-2.exe" for 2.
std::string KeptLogFileName(int number);

// Gives the file `from` the name `to` only if `to` does not exist; true when it was moved.
// Never replaces an existing file, also on file systems without an atomic no-replace rename.
bool RenameNoReplace(const std::string& from, const std::string& to);

// The fallback of RenameNoReplace: a hard link under the new name, then the old name removed.
bool RenameByLink(const std::string& from, const std::string& to);

// One copy of the lesson per directory: an advisory lock on LessonLockFileName in the directory,
// held while the object lives and released by the system when the process ends, also after a
// crash. The record locks used work on network file systems too. A directory where the lock
// cannot be taken for another reason (read-only, no locks on its file system) does not stop
// the lesson: only another copy holding the lock does.
class TLessonLock {
public:
    explicit TLessonLock(const std::string& dir);
    ~TLessonLock();
    TLessonLock(const TLessonLock&) = delete;
    TLessonLock& operator=(const TLessonLock&) = delete;

    // True when another running copy holds the directory's lock.
    bool HeldByAnotherCopy() const { return FHeldElsewhere; }
    // True when this object holds the lock.
    bool Held() const { return FFd >= 0; }

private:
    int FFd = -1;
    bool FHeldElsewhere = false;
};

}  // namespace ortex
