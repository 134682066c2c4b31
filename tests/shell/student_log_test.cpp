// The student log on real files in a temporary directory, compared byte for byte.
#include "shell/student_log.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "platform/errors.h"
#include "scratch_dir.h"

namespace ortex {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The first n CR LF-terminated lines of a text.
std::string FirstLines(const std::string& text, int n) {
    std::size_t end = 0;
    for (int i = 0; i < n; ++i) end = text.find("\r\n", end) + 2;
    return text.substr(0, end);
}

// A fresh temporary directory per test, removed afterwards; Fresh() gives a new empty one inside.
class StudentLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = Root;
    }

    fs::path Fresh() {
        Dir = Root / ("case" + std::to_string(++FCases));
        fs::create_directory(Dir);
        return Dir;
    }

    fs::path Txt() const { return Dir / "Test.txt"; }
    fs::path Exe() const { return Dir / "Test.exe"; }

    TScratchDir Scratch{"ortex_log"};
    fs::path Root = Scratch.Path();
    fs::path Dir;
    TCourseState State{[this] { return Dir.string(); }};
    TStudentLog Log{[this] { return Dir.string(); }};

private:
    int FCases = 0;
};

// The lines 4 to 11 of a log whose counters are all zero.
const std::string ZeroResults = Lines({"0", "0", "0", "0", "0", "0", "0", "0"});

struct TLogCase {
    const char* Name;
    std::function<void(TCourseState&)> Prepare;
    uint8_t CorrectCount;
    std::optional<std::string> EarlierExe;  // a "Test.exe" left by an earlier student
    std::string Expected;
};

const TLogCase LogCases[] = {
    {"empty fields give three bare line ends", [](TCourseState&) {}, 0, std::nullopt,
     "\r\n\r\n\r\n" + ZeroResults},
    {"Cyrillic registration and a typical result",
     [](TCourseState& s) {
         s.SetRegistration("Иванов", "Ёжик", "ИКТ-21");
         s.QuizAttempts = {2, 1, 1, 3, 1, 1};
         s.TestAttempts = 2;
     },
     13, std::nullopt,
     Lines({"\xC8\xE2\xE0\xED\xEE\xE2", "\xA8\xE6\xE8\xEA", "\xC8\xCA\xD2-21", "2", "1", "1", "3", "1",
            "1", "2", "13"})},
    {"surname of 45 characters logged as its first 40",
     [](TCourseState& s) { s.SetRegistration(std::string(40, 'S') + "12345", "N", "G"); }, 0,
     std::nullopt, Lines({std::string(40, 'S'), "N", "G"}) + ZeroResults},
    {"page answered 256 times logged as 0, 255 times as 255",
     [](TCourseState& s) {
         for (int i = 0; i < 256; ++i) ++s.QuizAttempts[3];
         for (int i = 0; i < 255; ++i) ++s.QuizAttempts[5];
     },
     15, std::nullopt, "\r\n\r\n\r\n" + Lines({"0", "0", "0", "0", "0", "255", "0", "15"})},
    {"three starts logged as 3",
     [](TCourseState& s) {
         for (int i = 0; i < 3; ++i) ++s.TestAttempts;
     },
     14, std::nullopt, "\r\n\r\n\r\n" + Lines({"0", "0", "0", "0", "0", "0", "3", "14"})},
    {"earlier Test.exe is kept and the log stays Test.txt",
     [](TCourseState& s) { s.SetRegistration("B", "C", "D"); }, 7,
     Lines({"Old", "Student", "X", "9", "9", "9", "9", "9", "9", "9", "9"}),
     Lines({"B", "C", "D", "0", "0", "0", "0", "0", "0", "0", "7"})},
    {"characters code page 1251 lacks become ?",
     [](TCourseState& s) { s.SetRegistration("日本", "\xF0\x9F\x98\x80", "Ω-1"); }, 0, std::nullopt,
     Lines({"??", "?", "?-1"}) + ZeroResults},
    {"letters typed as base and combining mark are logged composed",
     [](TCourseState& s) { s.SetRegistration("Йо\u0306", "Е\u0308жик", "и\u0306"); }, 0, std::nullopt,
     Lines({"\xC9\xEE?", "\xA8\xE6\xE8\xEA", "\xE9"}) + ZeroResults},
    {"C1 controls and line or paragraph separators become blanks",
     [](TCourseState& s) { s.SetRegistration("A\u0085B", "C\u2028D\u2029E", "\u0080F\u009F"); }, 0,
     std::nullopt, Lines({"A B", "C D E", " F "}) + ZeroResults},
    {"CR, LF and TAB typed into a field become blanks",
     [](TCourseState& s) { s.SetRegistration("A\r\nB", "C\tD", "E\nF"); }, 0, std::nullopt,
     Lines({"A  B", "C D", "E F"}) + ZeroResults},
    {"fields set directly are still one line each of at most 40 characters",
     [](TCourseState& s) {
         s.Surname = "X\r\nY";
         s.FirstName = std::string(50, '\xE0');
         s.Group = std::string("\x7F\0z", 3);
     },
     0, std::nullopt, Lines({"X  Y", std::string(40, '\xE0'), "  z"}) + ZeroResults},
};

TEST_F(StudentLogTest, CompleteLogIsByteExact) {
    for (const TLogCase& c : LogCases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        TCourseState state([this] { return Dir.string(); });
        c.Prepare(state);
        if (c.EarlierExe) WriteBytes(Exe(), *c.EarlierExe);

        Log.Start(state);
        EXPECT_EQ(ReadBytes(Txt()), FirstLines(c.Expected, 3));
        EXPECT_EQ(ReadBytes(Exe()), c.EarlierExe);
        Log.AppendResults(state, c.CorrectCount);

        if (c.EarlierExe) {
            EXPECT_EQ(ReadBytes(Txt()), c.Expected);
            EXPECT_EQ(ReadBytes(Exe()), *c.EarlierExe);
        } else {
            EXPECT_FALSE(fs::exists(Txt()));
            EXPECT_EQ(ReadBytes(Exe()), c.Expected);
        }
    }
}

mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Every entry of the directory, each with its bytes (a leftover temporary file shows too).
std::map<std::string, std::string> Entries(const fs::path& dir) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::directory_iterator(dir)) {
        entries[entry.path().filename().string()] = ReadBytes(entry.path()).value_or("<unreadable>");
    }
    return entries;
}

TEST_F(StudentLogTest, StartReplacesAnEarlierTestTxtAndLogsAreReadableTextFiles) {
    WriteBytes(Txt(), Lines({"q", "q", "q"}));
    State.SetRegistration("Z", "", "");
    Log.Start(State);
    EXPECT_EQ(ReadBytes(Txt()), Lines({"Z", "", ""}));
    EXPECT_EQ(Entries(Dir).size(), 1u) << "no temporary file is left behind";

    // As the system creates a text file: 0666 less the umask, never an execute bit, also for
    // the completed log.
    struct TModeCase {
        mode_t Umask;
        mode_t Mode;
    };
    for (const TModeCase& c : {TModeCase{0, 0666}, TModeCase{022, 0644}, TModeCase{027, 0640}, TModeCase{077, 0600}}) {
        SCOPED_TRACE(c.Umask);
        Fresh();
        const mode_t saved = umask(c.Umask);
        Log.Start(State);
        const mode_t registered = ModeOf(Txt());
        Log.AppendResults(State, 1);
        umask(saved);
        EXPECT_EQ(registered, c.Mode);
        EXPECT_EQ(ModeOf(Exe()), c.Mode);
    }
}

// Another name of the old "Test.txt" (a hard link someone made to it) is not written through.
TEST_F(StudentLogTest, LogWritesNeverChangeTheOldFileInPlace) {
    WriteBytes(Txt(), Lines({"old", "reg", "istration"}));
    fs::create_hard_link(Txt(), Dir / "other name");
    State.SetRegistration("New", "One", "G");
    Log.Start(State);
    EXPECT_EQ(ReadBytes(Dir / "other name"), Lines({"old", "reg", "istration"}));

    fs::remove(Dir / "other name");
    fs::create_hard_link(Txt(), Dir / "other name");
    Log.AppendResults(State, 2);
    EXPECT_EQ(ReadBytes(Dir / "other name"), Lines({"New", "One", "G"}));
    EXPECT_EQ(ReadBytes(Exe()), Lines({"New", "One", "G"}) + Lines({"0", "0", "0", "0", "0", "0", "0", "2"}));
}

const std::string CompleteX = Lines({"X", "Y", "Z", "1", "2", "3", "4", "5", "6", "7", "8"});

// A complete log that stayed "Test.txt" (because "Test.exe" was taken) is kept under the first
// free "Test-N.exe" before registration replaces it; nothing else is ever kept or replaced.
TEST_F(StudentLogTest, RegistrationKeepsACompleteEarlierLogUnderAFreeName) {
    struct TKeepCase {
        const char* Name;
        std::map<std::string, std::string> Before;
        std::map<std::string, std::string> After;  // besides the new "Test.txt"
    };
    const TKeepCase cases[] = {
        {"complete log beside a taken Test.exe becomes Test-2.exe",
         {{"Test.txt", CompleteX}, {"Test.exe", "earlier"}},
         {{"Test-2.exe", CompleteX}, {"Test.exe", "earlier"}}},
        {"taken numbers are skipped, never replaced",
         {{"Test.txt", CompleteX}, {"Test-2.exe", "two"}, {"Test-3.exe", "three"}},
         {{"Test-2.exe", "two"}, {"Test-3.exe", "three"}, {"Test-4.exe", CompleteX}}},
        {"registration lines alone are replaced as before", {{"Test.txt", Lines({"A", "B", "C"})}}, {}},
        {"an empty file is replaced", {{"Test.txt", ""}}, {}},
        // What the reader of the log refuses may still hold results: kept rather than lost.
        {"a log cut to ten lines is kept",
         {{"Test.txt", Lines({"A", "B", "C", "1", "1", "1", "1", "1", "1", "1"})}},
         {{"Test-2.exe", Lines({"A", "B", "C", "1", "1", "1", "1", "1", "1", "1"})}}},
        {"eleven lines whose last is no number are kept",
         {{"Test.txt", Lines({"A", "B", "C", "1", "1", "1", "1", "1", "1", "1", "x"})}},
         {{"Test-2.exe", Lines({"A", "B", "C", "1", "1", "1", "1", "1", "1", "1", "x"})}}},
        {"a number with a leading zero is kept",
         {{"Test.txt", Lines({"A", "B", "C", "1", "1", "1", "1", "1", "1", "1", "007"})}},
         {{"Test-2.exe", Lines({"A", "B", "C", "1", "1", "1", "1", "1", "1", "1", "007"})}}},
        {"a counter above 255 is kept",
         {{"Test.txt", Lines({"A", "B", "C", "999", "1", "1", "1", "1", "1", "1", "9"})}},
         {{"Test-2.exe", Lines({"A", "B", "C", "999", "1", "1", "1", "1", "1", "1", "9"})}}},
        {"a registration line of 41 characters is kept",
         {{"Test.txt", Lines({std::string(41, 'A'), "B", "C"})}},
         {{"Test-2.exe", Lines({std::string(41, 'A'), "B", "C"})}}},
        {"a file far longer than any log is kept",
         {{"Test.txt", std::string(500, 'q')}}, {{"Test-2.exe", std::string(500, 'q')}}},
    };
    State.SetRegistration("Новый", "Студент", "Г-1");
    const std::string registration = Lines({"\xCD\xEE\xE2\xFB\xE9", "\xD1\xF2\xF3\xE4\xE5\xED\xF2", "\xC3-1"});
    for (const TKeepCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        for (const auto& [name, bytes] : c.Before) WriteBytes(Dir / name, bytes);
        Log.Start(State);
        auto expected = c.After;
        expected["Test.txt"] = registration;
        EXPECT_EQ(Entries(Dir), expected);
    }
}

TEST_F(StudentLogTest, ErrorReasonsAreRussian) {
    WriteBytes(Root / "plain", "x");
    struct TReasonCase {
        const char* Name;
        std::function<void()> Prepare;
        std::function<void()> Run;
        std::string Reason;
    };
    const TReasonCase cases[] = {
        {"results without Test.txt", [] {}, [this] { Log.AppendResults(State, 1); },
         "нет такого файла или папки"},
        {"Test.txt is a directory", [this] { fs::create_directory(Txt()); }, [this] { Log.Start(State); },
         "это папка"},
        {"the lesson directory is a file", [this] { Dir = Root / "plain"; }, [this] { Log.Start(State); },
         "часть пути не является папкой"},
        {"Test.txt is a symbolic link", [this] { fs::create_symlink(Root / "plain", Txt()); },
         [this] { Log.AppendResults(State, 1); }, "это символическая ссылка, а не файл"},
    };
    for (const TReasonCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        c.Prepare();
        try {
            c.Run();
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            const std::string message = e.what();
            const std::string quoted = "\"" + Txt().string() + "\": ";
            const std::size_t at = message.find(quoted);
            ASSERT_NE(at, std::string::npos) << message;
            EXPECT_EQ(message.substr(at + quoted.size()), c.Reason);
        }
    }
}

TEST_F(StudentLogTest, AppendWithoutTestTxtFailsAndCreatesNothing) {
    State.TestAttempts = 1;
    try {
        Log.AppendResults(State, 15);
        FAIL() << "no error";
    } catch (const EFileError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("\"" + Txt().string() + "\""), std::string::npos) << message;
        EXPECT_NE(message.find("нет такого файла"), std::string::npos) << message;
    }
    EXPECT_TRUE(fs::is_empty(Dir));
}

TEST_F(StudentLogTest, DirectoryThatCannotHoldTheLogFailsAndChangesNothing) {
    WriteBytes(Root / "plain", "a regular file");
    const fs::path cases[] = {Root / "missing", Root / "plain", Root / "missing" / "deeper"};
    for (const fs::path& dir : cases) {
        SCOPED_TRACE(dir);
        Dir = dir;
        try {
            Log.Start(State);
            FAIL() << "no error";
        } catch (const EFileError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Не удается создать файл \"" + Txt().string() + "\": ", 0),
                      0u)
                << e.what();
        }
        EXPECT_THROW(Log.AppendResults(State, 1), EFileError);
    }
    EXPECT_EQ(ReadBytes(Root / "plain"), "a regular file");
    EXPECT_FALSE(fs::exists(Root / "missing"));
}

// Something other than a regular file planted under the log's name is refused, left as it was,
// and never followed or waited on.
TEST_F(StudentLogTest, NonRegularTestTxtIsRefusedAndLeftAlone) {
    struct TPlantCase {
        const char* Name;
        std::function<void(const fs::path& txt, const fs::path& victim)> Plant;
    };
    const TPlantCase cases[] = {
        {"symbolic link to another file",
         [](const fs::path& txt, const fs::path& victim) {
             WriteBytes(victim, "somebody's work");
             fs::create_symlink(victim, txt);
         }},
        {"dangling symbolic link", [](const fs::path& txt,
                                      const fs::path& victim) { fs::create_symlink(victim, txt); }},
        {"directory", [](const fs::path& txt, const fs::path&) { fs::create_directory(txt); }},
        {"pipe nobody reads", [](const fs::path& txt, const fs::path&) {
             ASSERT_EQ(mkfifo(txt.c_str(), 0600), 0);
         }},
    };
    for (const TPlantCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        const fs::path victim = Dir / "victim";
        c.Plant(Txt(), victim);
        const auto victimBefore = ReadBytes(victim);
        const auto typeBefore = fs::symlink_status(Txt()).type();

        EXPECT_THROW(Log.Start(State), EFileError);
        EXPECT_THROW(Log.AppendResults(State, 3), EFileError);

        EXPECT_EQ(fs::symlink_status(Txt()).type(), typeBefore);
        EXPECT_EQ(ReadBytes(victim), victimBefore);
        EXPECT_FALSE(fs::exists(Exe()));
    }
}

// Lowers the largest file this process may write, so that writes past it fail with EFBIG
// instead of raising SIGXFSZ; both are restored at the end of the scope.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &FOld);
        rlimit lowered = FOld;
        lowered.rlim_cur = bytes;
        FActive = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }
    bool Active() const { return FActive; }

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = nullptr;
    bool FActive = false;
};

TEST_F(StudentLogTest, FailedAppendKeepsTheRegistrationLinesAndCanBeRepeated) {
    State.SetRegistration("Сидоров", "Пётр", "М-11");
    State.QuizAttempts = {1, 2, 3, 4, 5, 6};
    State.TestAttempts = 1;
    Log.Start(State);
    const auto registration = ReadBytes(Txt());
    ASSERT_TRUE(registration);

    // Room for a part of the results only: the first write succeeds, the next one fails.
    for (const rlim_t room : {rlim_t{0}, rlim_t{5}, rlim_t{15}}) {
        SCOPED_TRACE(room);
        {
            const TFileSizeLimit limit(registration->size() + room);
            ASSERT_TRUE(limit.Active());
            try {
                Log.AppendResults(State, 12);
                FAIL() << "no error";
            } catch (const EFileError& e) {
                EXPECT_EQ(std::string(e.what()).rfind("Ошибка записи в файл \"" + Txt().string() + "\": ", 0),
                          0u)
                    << e.what();
            }
        }
        EXPECT_EQ(ReadBytes(Txt()), registration);
        EXPECT_FALSE(fs::exists(Exe()));
    }

    Log.AppendResults(State, 12);
    EXPECT_EQ(ReadBytes(Exe()), *registration + Lines({"1", "2", "3", "4", "5", "6", "1", "12"}));
    EXPECT_FALSE(fs::exists(Txt()));
}

// A registration that cannot be written leaves no "Test.txt" (so that no earlier registration
// receives this student's results), no temporary file, and every earlier complete log.
TEST_F(StudentLogTest, FailedStartLeavesNoTestTxtAndLosesNoCompleteLog) {
    struct TFailedStartCase {
        const char* Name;
        std::map<std::string, std::string> Before;
        std::map<std::string, std::string> After;
    };
    const TFailedStartCase cases[] = {
        {"no log before", {{"Test.exe", "earlier"}}, {{"Test.exe", "earlier"}}},
        {"another student's registration lines", {{"Test.txt", Lines({"A", "B", "C"})}, {"Test.exe", "earlier"}},
         {{"Test.exe", "earlier"}}},
        {"a complete log beside a taken Test.exe", {{"Test.txt", CompleteX}, {"Test.exe", "earlier"}},
         {{"Test-2.exe", CompleteX}, {"Test.exe", "earlier"}}},
    };
    State.SetRegistration(std::string(40, 'a'), std::string(40, 'b'), std::string(40, 'c'));
    for (const TFailedStartCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        for (const auto& [name, bytes] : c.Before) WriteBytes(Dir / name, bytes);
        {
            const TFileSizeLimit limit(50);
            ASSERT_TRUE(limit.Active());
            EXPECT_THROW(Log.Start(State), EFileError);
        }
        EXPECT_EQ(Entries(Dir), c.After);

        // The course goes on without a log: the results then meet a missing file.
        EXPECT_THROW(Log.AppendResults(State, 0), EFileError);
        EXPECT_EQ(Entries(Dir), c.After);
    }
}

TEST_F(StudentLogTest, RenamesNeverReplaceAnExistingFile) {
    struct TRenameCase {
        const char* Name;
        bool (*Rename)(const std::string&, const std::string&);
    };
    for (const TRenameCase& c :
         {TRenameCase{"atomic", RenameNoReplace}, TRenameCase{"by hard link", RenameByLink}}) {
        SCOPED_TRACE(c.Name);
        Fresh();
        WriteBytes(Txt(), "new");
        WriteBytes(Exe(), "old");
        EXPECT_FALSE(c.Rename(Txt(), Exe()));
        EXPECT_EQ(ReadBytes(Txt()), "new");
        EXPECT_EQ(ReadBytes(Exe()), "old");

        fs::remove(Exe());
        EXPECT_TRUE(c.Rename(Txt(), Exe()));
        EXPECT_FALSE(fs::exists(Txt()));
        EXPECT_EQ(ReadBytes(Exe()), "new");

        EXPECT_FALSE(c.Rename(Txt(), Dir / "other")) << "a missing source moves nothing";
        EXPECT_FALSE(fs::exists(Dir / "other"));
    }
}

}  // namespace
}  // namespace ortex
