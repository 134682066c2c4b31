// Reading a student log back: the bytes of "Test.txt", "Test.exe" or a kept "Test-N.exe" into a record.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace ortex {

// The longest log the lesson can write: three lines of 40 characters and eight numbers of at most
// three digits, each line with its CR LF. A longer file is not a log, so a reader needs no more
// than MaxLogBytes + 1 bytes of a file to judge it.
inline constexpr std::size_t MaxLogBytes = 3 * (40 + 2) + 8 * (3 + 2);

// Highest value of each number of a complete log: the counters are 8-bit, the test has 15 questions.
inline constexpr unsigned MaxCounter = 255;
inline constexpr unsigned MaxCorrect = 15;

struct TLogRecord {
    // Registration texts, converted from code page 1251 to UTF-8.
    std::string Surname;
    std::string FirstName;
    std::string Group;
    // False for a log of the three registration lines only; the numbers are then all 0.
    bool Complete = false;
    std::array<unsigned, 6> QuizAttempts{};
    unsigned TestAttempts = 0;
    unsigned CorrectCount = 0;
};

struct TLogParse {
    bool Ok = false;
    TLogRecord Record;
    // Why the bytes are not a log, in Russian, when Ok is false.
    std::string Reason;
};

// Parses the whole content of a log file. totalSize is the size of the file when only its first
// bytes were read (so a huge file is refused without reading it); 0 means `bytes` is everything.
TLogParse ParseStudentLog(std::string_view bytes, std::size_t totalSize = 0);

// True for the names the lesson gives its log: "Test.txt", "Test.exe", "Test-2.exe", "Test-3.exe"...
bool IsStudentLogName(std::string_view fileName);

}  // namespace ortex
