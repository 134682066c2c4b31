// The student log: "Test.txt" with the registration lines, completed with the results as "Test.exe".
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "shell/course_state.h"

namespace ortex {

inline constexpr const char* LogFileName = "Test.txt";
inline constexpr const char* CompletedLogFileName = "Test.exe";

// The log's bytes are code page 1251, every line ends in CR LF. Each operation opens the file,
// writes, flushes it to the disk and closes it; nothing is kept between calls. File errors are
// EFileError with a message naming the file and the system's reason.
class TStudentLog {
public:
    // workDir gives the directory of the log (without a trailing separator) at each call.
    explicit TStudentLog(std::function<std::string()> workDir);

    // Creates or empties "Test.txt" and writes the three registration lines. A file that cannot
    // be written completely is removed again, so the log is either whole or absent.
    void Start(const TCourseState& state);

    // Appends the six quiz counters, the test starts and correctCount to the existing "Test.txt"
    // (never creating it), then renames it "Test.exe" unless that name is taken. A failed write
    // leaves the file as it was; a failed rename is not reported.
    void AppendResults(const TCourseState& state, uint8_t correctCount);

private:
    std::function<std::string()> FWorkDir;
};

// Gives the file `from` the name `to` only if `to` does not exist; true when it was moved.
// Never replaces an existing file, also on file systems without an atomic no-replace rename.
bool RenameNoReplace(const std::string& from, const std::string& to);

// The fallback of RenameNoReplace: a hard link under the new name, then the old name removed.
bool RenameByLink(const std::string& from, const std::string& to);

}  // namespace ortex
