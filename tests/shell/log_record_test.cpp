// Reading logs back: the lesson's own writer round-trips, and every damaged file is refused with a reason.
#include "shell/log_record.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/text_encoding.h"
#include "shell/course_state.h"
#include "shell/student_log.h"
#include "scratch_dir.h"

namespace ortex {
namespace {

namespace fs = std::filesystem;

// Ends each element with CR LF, the last one too, so Lines({"a", "b"}) is "a\r\nb\r\n" and an
// empty element gives a bare line end. Cases that need a broken line end have to spell out their
// bytes instead.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

const std::string Registration = Lines({"\xC8\xE2\xE0\xED\xEE\xE2", "\xCF\xB8\xF2\xF0", "\xC8\xCA\xD1-21"});

std::string Complete(std::initializer_list<std::string> numbers) {
    std::string text = Registration;
    for (const std::string& n : numbers) text += n + "\r\n";
    return text;
}

// Binary mode keeps CR LF as it is on disk. A file that cannot be opened gives an empty string,
// which the parser then refuses as an empty file.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Scratch has to be declared before Dir, because members are initialized in that order and Dir
// takes its path from Scratch.
class LogRoundTrip : public ::testing::Test {
protected:
    TScratchDir Scratch{"ortex_record"};
    fs::path Dir = Scratch.Path();
};

TEST_F(LogRoundTrip, WhatTheLessonWritesReadsBackField) {
    TCourseState state([] { return std::string(); });
    // Fields at the 40-character limit, a character outside code page 1251 and wrapped counters.
    state.SetRegistration("Константинопольская-Преображенская-Оглы", "Пётр ☃", std::string(45, 'G'));
    // Six different values, so that two pages swapped by the writer or the reader would show; 255
    // is the largest value the reader accepts.
    state.QuizAttempts = {1, 255, 0, 3, 17, 2};
    state.TestAttempts = 200;
    TStudentLog log([this] { return Dir.string(); });

    log.Start(state);
    // Three registration lines alone are a valid log, with Complete left false; the results are
    // still to come.
    TLogParse registered = ParseStudentLog(ReadBytes(Dir / "Test.txt"));
    ASSERT_TRUE(registered.Ok) << registered.Reason;
    EXPECT_FALSE(registered.Record.Complete);
    // These 37 letters and two hyphens take 76 bytes in UTF-8 and still come back whole, so the
    // limit of 40 counts characters, not UTF-8 bytes.
    EXPECT_EQ(registered.Record.Surname, "Константинопольская-Преображенская-Оглы");
    EXPECT_EQ(registered.Record.FirstName, "Пётр ?");
    EXPECT_EQ(registered.Record.Group, std::string(40, 'G'));

    log.AppendResults(state, 15);
    // The directory had no "Test.exe", so the finished log now has that name. The size check ties
    // writer to reader: a log above MaxLogBytes would be refused as too big when read back.
    const std::string bytes = ReadBytes(Dir / "Test.exe");
    EXPECT_LE(bytes.size(), MaxLogBytes);
    TLogParse complete = ParseStudentLog(bytes);
    ASSERT_TRUE(complete.Ok) << complete.Reason;
    const TLogRecord& r = complete.Record;
    EXPECT_TRUE(r.Complete);
    EXPECT_EQ(r.Surname, registered.Record.Surname);
    EXPECT_EQ(r.QuizAttempts, (std::array<unsigned, 6>{1, 255, 0, 3, 17, 2}));
    EXPECT_EQ(r.TestAttempts, 200u);
    EXPECT_EQ(r.CorrectCount, 15u);
}

// Blank lines are allowed in the three text lines, while a blank line among the numbers is refused
// (see blank_line_for_number). A lone "0" is a number and not a leading zero.
TEST(LogRecord, EmptyRegistrationLinesAreALog) {
    TLogParse parsed = ParseStudentLog(Lines({"", "", ""}) + Lines({"0", "0", "0", "0", "0", "0", "0", "0"}));
    ASSERT_TRUE(parsed.Ok) << parsed.Reason;
    EXPECT_TRUE(parsed.Record.Complete);
    EXPECT_EQ(parsed.Record.Surname, "");
}

struct TBadLogCase {
    const char* Name;
    std::string Bytes;
    // Size of the whole file when Bytes is just its beginning. The cases that pass 0 are judged by
    // Bytes alone; huge_file_read_in_part gives harmless bytes with a size of 2^40 and must be
    // refused for the size.
    std::size_t TotalSize;
    const char* ReasonPart;  // a piece the Russian reason must contain
};

class BadLog : public ::testing::TestWithParam<TBadLogCase> {};

// The reason has to be valid UTF-8 even when the file holds single-byte text, as in bare_lf,
// because it is meant to be shown.
TEST_P(BadLog, IsRefusedWithItsReason) {
    const TBadLogCase& c = GetParam();
    const TLogParse parsed = ParseStudentLog(c.Bytes, c.TotalSize);
    EXPECT_FALSE(parsed.Ok);
    EXPECT_NE(parsed.Reason.find(c.ReasonPart), std::string::npos) << parsed.Reason;
    EXPECT_TRUE(IsValidUtf8(parsed.Reason));
}

const std::string Numbers7 = Lines({"1", "1", "1", "1", "1", "1", "1"});

// The name of each case becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores. The twenty-digit number exceeds 64 bits and must be reported as above
// 255, not wrapped into range. The dos_program bytes are built with an explicit length because a
// plain literal would end at its first zero byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadLog,
    ::testing::Values(
        TBadLogCase{"empty", "", 0, "пустой файл"},
        TBadLogCase{"two_lines", Lines({"a", "b"}), 0, "слишком мало строк — строк в файле: 2"},
        TBadLogCase{"results_cut", Registration + Lines({"1", "2"}), 0, "не полностью — строк в файле: 5"},
        TBadLogCase{"twelve_lines", Complete({"1", "1", "1", "1", "1", "1", "1", "1", "1"}), 0,
                    "слишком много строк — строк в файле: 12"},
        TBadLogCase{"word_for_number", Registration + Numbers7 + Lines({"abc"}), 0,
                    "строка 11 (верных ответов): «abc» — не число"},
        TBadLogCase{"signed_number", Complete({"1", "-1", "1", "1", "1", "1", "1", "1"}), 0,
                    "строка 5 (попытки, раздел 1, страница 2): «-1» — не число"},
        TBadLogCase{"blank_line_for_number", Complete({"1", "1", "", "1", "1", "1", "1", "1"}), 0,
                    "строка 6 (попытки, раздел 2, страница 1): пустая строка"},
        TBadLogCase{"leading_zero", Complete({"1", "1", "1", "1", "1", "1", "07", "1"}), 0,
                    "строка 10 (запуски теста): «07» — число с ведущим нулём"},
        TBadLogCase{"counter_over_255", Complete({"256", "1", "1", "1", "1", "1", "1", "1"}), 0,
                    "строка 4 (попытки, раздел 1, страница 1): «256» — больше 255"},
        TBadLogCase{"long_number", Complete({"1", "1", "1", "1", "1", "99999999999999999999", "1", "1"}), 0,
                    "строка 9 (попытки, раздел 3, страница 2): «99999999999999999999» — больше 255"},
        TBadLogCase{"sixteen_right", Registration + Numbers7 + Lines({"16"}), 0, "«16» — больше 15"},
        TBadLogCase{"bare_lf", "\xC8\xE2\xE0\xED\xEE\xE2\nb\nc\n", 0, "строка 1 оканчивается LF без CR"},
        TBadLogCase{"lf_on_second_line", "a\r\nb\nc\r\n", 0, "строка 2 оканчивается LF без CR"},
        TBadLogCase{"cr_inside_line", "a\rb\r\nc\r\nd\r\n", 0, "строка 1 содержит CR без LF"},
        TBadLogCase{"no_final_line_end", Registration + "1", 0, "строка 4 не оканчивается CR LF"},
        TBadLogCase{"final_cr_alone", Lines({"a", "b"}) + "c\r", 0, "строка 3 не оканчивается CR LF"},
        TBadLogCase{"dos_program", std::string("MZ\x90\0\3\0\0\0", 8) + "\r\n", 0, "управляющий байт 0x00"},
        TBadLogCase{"tab_in_name", Lines({"a", "b\tc", "d"}), 0, "строка 2 содержит управляющий байт 0x09"},
        TBadLogCase{"long_text_line", Lines({std::string(41, 'x'), "b", "c"}), 0, "строка 1 длиннее 40"},
        TBadLogCase{"oversized_bytes", std::string(MaxLogBytes + 1, 'x'), 0, "слишком большой файл"},
        TBadLogCase{"huge_file_read_in_part", Registration, std::size_t(1) << 40, "1099511627776 байт"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The numbered form takes a plain decimal number without a leading zero and only with ".exe";
// names are compared with case and as a whole, so a prefix or a further extension is refused.
TEST(LogRecord, LogNames) {
    const struct {
        const char* Name;
        bool IsLog;
    } cases[] = {{"Test.txt", true},   {"Test.exe", true},    {"Test-2.exe", true},   {"Test-17.exe", true},
                 {"Test-.exe", false}, {"Test-02.exe", false}, {"Test-2.txt", false}, {"Test-x.exe", false},
                 {"test.exe", false},  {"Test.exe.bak", false}, {"MyTest.exe", false}};
    for (const auto& c : cases) EXPECT_EQ(IsStudentLogName(c.Name), c.IsLog) << c.Name;
}

}  // namespace
}  // namespace ortex
