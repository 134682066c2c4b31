// The student log: "Test.txt" with the registration lines, completed with the results as "Test.exe".
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "shell/course_state.h"
#include "shell/sitting_record.h"

namespace ortex {

inline constexpr const char* LogFileName = "Test.txt";
inline constexpr const char* CompletedLogFileName = "Test.exe";
// The lock file that keeps a second copy of the lesson out of a directory.
inline constexpr const char* LessonLockFileName = ".ortex.lock";

// The kinds of step the log and the lock take on the disk.
enum class TFileStep {
    OpenToRead,      // opening an existing file for reading
    Read,            // reading from it
    Create,          // creating a new file (or opening the lock file, created when missing)
    Write,           // writing to a new file
    Flush,           // flushing a file's data to the disk
    Close,           // closing a file that was written
    Link,            // giving a file a second name
    Rename,          // moving a file to another name
    Remove,          // removing a name
    FlushDirectory,  // flushing the directory's entries to the disk
    Lock,            // taking the lesson's lock on the lock file
};

// Runs before every step: 0 lets the step run, an errno value makes the step fail with that error
// as if the system had refused it. The crash tests end the process in it, the fault tests fail
// one step after the other.
using TFileStepHook = std::function<int(TFileStep)>;

// The time of a sitting's registration and of its results, seconds since the epoch.
using TSittingClock = std::function<std::time_t()>;

// The log's bytes are code page 1251, every line ends in CR LF. The file is never changed in
// place: each operation writes the whole new file under a temporary name in the same directory,
// flushes it to the disk and renames it over "Test.txt", so that at every moment "Test.txt" is
// either the old file or the new one, whole. New files get 0666 less the umask. File errors are
// EFileError with a message naming the file and the system's reason, in Russian.
//
// Beside the log the object keeps the sitting record (SittingsFileName) with the same care: at
// registration a line with a fresh id, the time and the hash of the registration lines; with the
// results the finishing time and the hash of the complete log. The log always comes first: the
// record is written after the log is safe, and a failure to write it never fails the log's
// operation; it is returned as a notice for the student instead.
class TStudentLog {
public:
    // workDir gives the directory of the log (without a trailing separator) at each call.
    // beforeFileStep, when given, runs before every step on the disk (see TFileStepHook), those
    // of the sitting record included. clock gives the sittings' times (the system clock when
    // not given).
    explicit TStudentLog(std::function<std::string()> workDir, TFileStepHook beforeFileStep = nullptr,
                         TSittingClock clock = nullptr);

    // Writes "Test.txt" with the three registration lines, replacing an earlier one. An earlier
    // "Test.txt" that holds more than registration lines (a complete log, or anything the reader
    // of the log refuses) is first kept under the next free name "Test-2.exe", "Test-3.exe", ...
    // A failure throws and leaves every earlier log as it was. Remembers the bytes it wrote: the
    // results are only ever added to them. Returns a notice for the student (empty when there is
    // none) when the sitting record could not be written.
    std::string Start(const TCourseState& state);

    // Adds the six quiz counters, the test starts and correctCount to the "Test.txt" this
    // object's Start wrote, then renames it "Test.exe" unless that name is taken. A "Test.txt"
    // that is missing or is not the log this Start wrote (byte for byte) is refused with an
    // error and left alone; a failed write leaves "Test.txt" as it was. The log is complete once
    // this returns; a failed rename (other than a taken "Test.exe", which keeps the log under its
    // name without a word) and a failed sitting record are returned as a notice for the student.
    std::string AppendResults(const TCourseState& state, uint8_t correctCount);

    // At start-up, with the directory's lock held: removes the temporary files an interrupted
    // run left in the directory. A temporary file that holds a complete log found under no log
    // name of the directory (the results of a run killed before its rename) is kept as the next
    // "Test-N.exe" instead; one that cannot be kept is left where it is.
    void RemoveLeftovers();

    // The sitting this object registered, once Start has succeeded.
    const std::optional<TSitting>& Sitting() const { return FSitting; }

private:
    int Step(TFileStep step) const;
    std::string WriteTemporary(const std::string& dir, const std::string& baseName,
                               const std::string& logPath, const std::string& text,
                               const char* failure) const;
    struct TKept;
    TKept KeepCompleteLog(const std::string& dir, const std::string& logPath) const;
    void UndoKeep(const std::string& dir, const std::string& logPath, const TKept& kept) const;
    std::string WriteSitting(const std::string& dir, const TSitting& sitting) const;

    std::function<std::string()> FWorkDir;
    TFileStepHook FBeforeFileStep;
    TSittingClock FClock;
    std::optional<std::string> FWritten;  // the log as this object last wrote it while open for results
    std::optional<TSitting> FSitting;
};

// The name a complete log left in "Test.txt" is kept under: "Test-2.exe" for 2.
std::string KeptLogFileName(int number);

// Gives the file `from` the name `to` only if `to` does not exist; true when it was moved.
// Never replaces an existing file, also on file systems without an atomic no-replace rename.
bool RenameNoReplace(const std::string& from, const std::string& to);

// The fallback of RenameNoReplace: a hard link under the new name, then the old name removed.
bool RenameByLink(const std::string& from, const std::string& to);

// What the lock may use of the system; tests script the failures and the fallback's place.
struct TLockSystem {
    // Runs before the lock file's open (Create, then OpenToRead) and its lock (Lock).
    TFileStepHook BeforeStep;
    // The directory of the fallback lock; $XDG_RUNTIME_DIR when empty.
    std::string RuntimeDir;
};

// One copy of the lesson per directory: a record lock on LessonLockFileName in the directory,
// held while the object lives and released by the system when the process ends, also after a
// crash. The record locks used work on network file systems too.
//
// Where the directory's lock cannot be had (the lock file is a link, a pipe or a directory, the
// directory is read-only, its file system has no locks), the object tells why (Problem) and
// falls back to a lock on a file of the user's runtime directory named by the lesson directory's
// device and inode: that one sees every copy of this user on this computer. A copy that only
// gets a shared lock on a lock file of another account takes the fallback as well.
//
// A launcher may take the same lock (fcntl F_SETLK, a lock of the process) before it runs the
// program: the lock then survives exec and the object takes it over.
class TLessonLock {
public:
    explicit TLessonLock(const std::string& dir);
    TLessonLock(const std::string& dir, const TLockSystem& system);
    ~TLessonLock();
    TLessonLock(const TLessonLock&) = delete;
    TLessonLock& operator=(const TLessonLock&) = delete;

    // True when another running copy holds the directory's lock (or the fallback's).
    bool HeldByAnotherCopy() const { return FHeldElsewhere; }
    // True when this object holds a lock that keeps a second copy out.
    bool Held() const { return FFd >= 0 || FFallbackFd >= 0; }
    // Why the directory's own lock could not be had, in Russian; empty when it is held. The
    // text says too whether the fallback could look for another copy.
    const std::string& Problem() const { return FProblem; }

private:
    void TakeFallback(const std::string& dir, const TLockSystem& system);

    int FFd = -1;
    int FFallbackFd = -1;
    bool FHeldElsewhere = false;
    std::string FProblem;
};

}  // namespace ortex
