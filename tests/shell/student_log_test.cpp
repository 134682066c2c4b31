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
#include <vector>

#include "platform/errors.h"
#include "scratch_dir.h"
#include "shell/sitting_record.h"

namespace ortex {
namespace {

namespace fs = std::filesystem;

// Nothing means that the file could not be opened, an empty string that it is there without
// content. Comparing two results therefore also checks whether the file exists.
std::optional<std::string> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Overwrites in place, so an existing file keeps its mode and its other hard links. A failed
// assertion here marks the test as failed but returns only from this helper, not from the test.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

// Takes the bytes as they are, with no conversion: expected logs are written in the log's own
// single-byte code page.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The first n CR LF-terminated lines of a text.
std::string FirstLines(const std::string& text, int n) {
    // The text must hold at least n line ends, because a failed search is not checked. For three
    // empty lines the end moves 0, 2, 4, 6, giving the six bytes of the registration part.
    std::size_t end = 0;
    for (int i = 0; i < n; ++i) end = text.find("\r\n", end) + 2;
    return text.substr(0, end);
}

// A fresh temporary directory per test, removed afterwards; Fresh() gives a new empty one inside.
class StudentLogTest : public ::testing::Test {
protected:
    // A test that never calls Fresh() works in the scratch directory itself.
    void SetUp() override {
        Dir = Root;
    }

    // Moves the test to the next empty directory and leaves the earlier ones in place. State and
    // Log ask for Dir through their callbacks at each use, so both follow without being built
    // anew.
    fs::path Fresh() {
        Dir = Root / ("case" + std::to_string(++FCases));
        fs::create_directory(Dir);
        return Dir;
    }

    // Computed from Dir at each call, so a path taken before Fresh() still points into the
    // previous directory.
    fs::path Txt() const { return Dir / "Test.txt"; }
    fs::path Exe() const { return Dir / "Test.exe"; }

    // Root is initialized from Scratch and must stay below it. State and Log merely capture the
    // fixture, and Dir gets its value in SetUp(), before a test can use them.
    TScratchDir Scratch{"ortex_log"};
    fs::path Root = Scratch.Path();
    fs::path Dir;
    // Kept across Fresh(): fields and counters set for one case are still there in the next, so
    // tests whose cases differ in them make a state of their own.
    TCourseState State{[this] { return Dir.string(); }};
    TStudentLog Log{[this] { return Dir.string(); }};

private:
    int FCases = 0;
};

// The lines 4 to 11 of a log whose counters are all zero.
const std::string ZeroResults = Lines({"0", "0", "0", "0", "0", "0", "0", "0"});

struct TLogCase {
    const char* Name;
    // Sets the fields and counters of a new state before registration; an empty body leaves the
    // defaults to be logged.
    std::function<void(TCourseState&)> Prepare;
    uint8_t CorrectCount;
    std::optional<std::string> EarlierExe;  // a "Test.exe" left by an earlier student
    // The whole log of eleven lines; its first three are also what the file must hold right after
    // registration.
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
         // These assignments bypass SetRegistration, so the log writer itself has to blank the
         // control characters and cut at 40. CR and LF turn into one blank each, hence the two
         // blanks in "X  Y". The last field needs its explicit length because of the zero byte
         // inside it.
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
        // A new state per case keeps the counters of one case out of the next.
        TCourseState state([this] { return Dir.string(); });
        c.Prepare(state);
        if (c.EarlierExe) WriteBytes(Exe(), *c.EarlierExe);

        // After registration the three lines are on disk and an earlier "Test.exe" is untouched;
        // the comparison also holds when there was none, as both sides are then empty optionals.
        Log.Start(state);
        EXPECT_EQ(ReadBytes(Txt()), FirstLines(c.Expected, 3));
        EXPECT_EQ(ReadBytes(Exe()), c.EarlierExe);
        Log.AppendResults(state, c.CorrectCount);

        // The finished log is renamed only when "Test.exe" is free. Otherwise it stays under
        // "Test.txt", and the earlier student's file keeps its bytes.
        if (c.EarlierExe) {
            EXPECT_EQ(ReadBytes(Txt()), c.Expected);
            EXPECT_EQ(ReadBytes(Exe()), *c.EarlierExe);
        } else {
            EXPECT_FALSE(fs::exists(Txt()));
            EXPECT_EQ(ReadBytes(Exe()), c.Expected);
        }
    }
}

// lstat reports on the entry itself and not on the target of a link. The mask keeps the set-id and
// sticky bits too, so an unexpected one would show.
mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Every entry of the directory but the sitting record, each with its bytes (a leftover temporary
// file shows too, the record's own among them).
std::map<std::string, std::string> Entries(const fs::path& dir) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // The record holds random ids and times of the clock, so its bytes cannot be compared with
        // a fixed expectation; tests that care about it parse it.
        if (name == SittingsFileName) continue;
        entries[name] = ReadBytes(entry.path()).value_or("<unreadable>");
    }
    // Being a map, the result does not depend on the order in which the directory is listed, and
    // one comparison covers names and contents together.
    return entries;
}

TEST_F(StudentLogTest, StartReplacesAnEarlierTestTxtAndLogsAreReadableTextFiles) {
    WriteBytes(Txt(), Lines({"q", "q", "q"}));
    State.SetRegistration("Z", "", "");
    Log.Start(State);
    EXPECT_EQ(ReadBytes(Txt()), Lines({"Z", "", ""}));
    // The sitting record is left out of the count, so the one entry is "Test.txt".
    EXPECT_EQ(Entries(Dir).size(), 1u) << "no temporary file is left behind";

    // As the system creates a text file: 0666 less the umask, never an execute bit, also for
    // the completed log.
    struct TModeCase {
        mode_t Umask;
        mode_t Mode;
    };
    // The mode is 0666 with the bits of the umask cleared: 027 takes away group write and
    // everything for others, leaving 0640.
    for (const TModeCase& c : {TModeCase{0, 0666}, TModeCase{022, 0644}, TModeCase{027, 0640}, TModeCase{077, 0600}}) {
        SCOPED_TRACE(c.Umask);
        Fresh();
        // The umask belongs to the whole process. It is put back before the checks, so files made
        // by later cases do not depend on this one.
        const mode_t saved = umask(c.Umask);
        Log.Start(State);
        // Read before the results are added, because the file is then gone under this name. Both
        // modes are checked, since the finished log is a new file and not the old one extended.
        const mode_t registered = ModeOf(Txt());
        Log.AppendResults(State, 1);
        umask(saved);
        EXPECT_EQ(registered, c.Mode);
        EXPECT_EQ(ModeOf(Exe()), c.Mode);
    }
}

// Another name of the old "Test.txt" (a hard link someone made to it) is not written through.
TEST_F(StudentLogTest, LogWritesNeverChangeTheOldFileInPlace) {
    // Both names share one file, so writing into "Test.txt" in place would change what the other
    // name shows. The old bytes under that name prove that registration put a new file there.
    WriteBytes(Txt(), Lines({"old", "reg", "istration"}));
    fs::create_hard_link(Txt(), Dir / "other name");
    State.SetRegistration("New", "One", "G");
    Log.Start(State);
    EXPECT_EQ(ReadBytes(Dir / "other name"), Lines({"old", "reg", "istration"}));

    // The old link still belongs to the replaced file, so a new one is made to the current
    // "Test.txt" before the results are tested in the same way.
    fs::remove(Dir / "other name");
    fs::create_hard_link(Txt(), Dir / "other name");
    Log.AppendResults(State, 2);
    EXPECT_EQ(ReadBytes(Dir / "other name"), Lines({"New", "One", "G"}));
    EXPECT_EQ(ReadBytes(Exe()), Lines({"New", "One", "G"}) + Lines({"0", "0", "0", "0", "0", "0", "0", "2"}));
}

// Three registration lines and eight numbers in range: a log the reader accepts as complete.
const std::string CompleteX = Lines({"X", "Y", "Z", "1", "2", "3", "4", "5", "6", "7", "8"});

// A complete log that stayed "Test.txt" (because "Test.exe" was taken) is kept under the first
// free "Test-N.exe" before registration replaces it; nothing else is ever kept or replaced.
TEST_F(StudentLogTest, RegistrationKeepsACompleteEarlierLogUnderAFreeName) {
    // Before is the whole directory at the start. After leaves out "Test.txt", which is the same
    // for each case and is added in the loop.
    struct TKeepCase {
        const char* Name;
        std::map<std::string, std::string> Before;
        std::map<std::string, std::string> After;  // besides the new "Test.txt"
    };
    // Numbering starts at 2 even where "Test.exe" is free, as in the second case: that name is
    // left for the log now being started. Just an empty file and valid registration lines are
    // given up; a registration line of 41 characters is refused by the reader, so that file is
    // kept.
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
         {{"Test.txt", std::string(500, 'q')}},
         {{"Test-2.exe", std::string(500, 'q')}}},
    };
    State.SetRegistration("Новый", "Студент", "Г-1");
    // The three fields set above, as they must appear in the file in its single-byte code page.
    const std::string registration = Lines({"\xCD\xEE\xE2\xFB\xE9", "\xD1\xF2\xF3\xE4\xE5\xED\xF2", "\xC3-1"});
    for (const TKeepCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        for (const auto& [name, bytes] : c.Before) WriteBytes(Dir / name, bytes);
        Log.Start(State);
        // A copy, because the table is constant. Comparing whole directories also catches a stray
        // temporary file or a second kept copy.
        auto expected = c.After;
        expected["Test.txt"] = registration;
        EXPECT_EQ(Entries(Dir), expected);
    }
}

TEST_F(StudentLogTest, ErrorReasonsAreRussian) {
    // Lies in Root, outside the directories that Fresh() creates, so several cases can share it as
    // a link target or as a false directory.
    WriteBytes(Root / "plain", "x");
    struct TReasonCase {
        const char* Name;
        std::function<void()> Prepare;
        std::function<void()> Run;
        std::string Reason;
    };
    // In the first case nothing is registered either, and the reason still names the missing file.
    // The third case points Dir at a regular file, so the log's path runs through something that
    // is not a directory.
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
        // Also brings Dir back to a real directory after the case that pointed it at a file.
        Fresh();
        c.Prepare();
        try {
            c.Run();
            // ADD_FAILURE lets the remaining cases run, where FAIL would leave the test.
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            const std::string message = e.what();
            // Built after Prepare, which may have moved Dir. The rest of the message is compared
            // in full, so nothing may follow the reason.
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
    // Looks at the directory itself and not through Entries(), which would hide a sitting record
    // created by the failed call.
    EXPECT_TRUE(fs::is_empty(Dir));
}

TEST_F(StudentLogTest, DirectoryThatCannotHoldTheLogFailsAndChangesNothing) {
    WriteBytes(Root / "plain", "a regular file");
    // A directory that is not there, a file in its place, and a path whose parent is missing as
    // well.
    const fs::path cases[] = {Root / "missing", Root / "plain", Root / "missing" / "deeper"};
    for (const fs::path& dir : cases) {
        SCOPED_TRACE(dir);
        Dir = dir;
        try {
            Log.Start(State);
            FAIL() << "no error";
        } catch (const EFileError& e) {
            // Searching backwards from position 0 matches just at the start, so this is a prefix
            // test. The message has to name "Test.txt" and not a temporary file.
            EXPECT_EQ(std::string(e.what()).rfind("Не удается создать файл \"" + Txt().string() + "\": ", 0),
                      0u)
                << e.what();
        }
        EXPECT_THROW(Log.AppendResults(State, 1), EFileError);
    }
    EXPECT_EQ(ReadBytes(Root / "plain"), "a regular file");
    // Neither call may create the missing directory on its way to the log.
    EXPECT_FALSE(fs::exists(Root / "missing"));
}

// Something other than a regular file planted under the log's name is refused, left as it was,
// and never followed or waited on.
TEST_F(StudentLogTest, NonRegularTestTxtIsRefusedAndLeftAlone) {
    struct TPlantCase {
        const char* Name;
        std::function<void(const fs::path& txt, const fs::path& victim)> Plant;
    };
    // Opening a pipe for writing waits until somebody reads it, so code that opened the planted
    // one in the ordinary way would hang the test instead of failing it.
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
        // Empty for the cases without a victim file. For the dangling link, the same empty value
        // afterwards proves that nothing was created through the link.
        const auto victimBefore = ReadBytes(victim);
        // symlink_status looks at the link itself; following it would report the victim's type, or
        // no file at all for the dangling link.
        const auto typeBefore = fs::symlink_status(Txt()).type();

        // Both calls must refuse: registration may not replace the planted entry, and the results
        // may not be written to it.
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
        // The signal is ignored before the limit is lowered, because its default action would end
        // the test program.
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &FOld);
        rlimit lowered = FOld;
        // Only the soft limit goes down. The hard limit stays, so the destructor can raise the
        // soft one again without privileges.
        lowered.rlim_cur = bytes;
        FActive = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    // Undone in reverse order: the limit is back before the old signal handler is. The limit
    // covers every regular file this process writes, so the object should live just around the
    // call under test.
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
    // Later lines dereference this value, so the test stops here if there is no file.
    ASSERT_TRUE(registration);

    // Room for a part of the results only: the first write succeeds, the next one fails.
    for (const rlim_t room : {rlim_t{0}, rlim_t{5}, rlim_t{15}}) {
        SCOPED_TRACE(room);
        {
            // The limit applies to a file's total size, so the registration lines are counted in.
            // The results take 25 bytes (seven lines of 3 and one of 4), so 0, 5 and 15 bytes of
            // room are all too few, and 5 ends inside the second line.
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
        // Checked after the limit is lifted: the failed attempt left neither a partial line nor a
        // renamed log.
        EXPECT_EQ(ReadBytes(Txt()), registration);
        EXPECT_FALSE(fs::exists(Exe()));
    }

    // A failed attempt does not use up the registration: the same log object accepts the results
    // once there is room.
    Log.AppendResults(State, 12);
    EXPECT_EQ(ReadBytes(Exe()), *registration + Lines({"1", "2", "3", "4", "5", "6", "1", "12"}));
    EXPECT_FALSE(fs::exists(Txt()));
}

// A registration that cannot be written leaves every earlier log as it was and no temporary file;
// the results of this run then go nowhere, least of all into another student's lines.
TEST_F(StudentLogTest, FailedStartLeavesEveryEarlierLogAsItWas) {
    const std::map<std::string, std::string> cases[] = {
        {{"Test.exe", "earlier"}},
        {{"Test.txt", Lines({"A", "B", "C"})}, {"Test.exe", "earlier"}},
        {{"Test.txt", CompleteX}, {"Test.exe", "earlier"}},
    };
    // Three lines of 40 characters and a line end take 126 bytes, well past the limit of 50 set
    // below.
    State.SetRegistration(std::string(40, 'a'), std::string(40, 'b'), std::string(40, 'c'));
    for (const auto& before : cases) {
        SCOPED_TRACE(before.size());
        Fresh();
        for (const auto& [name, bytes] : before) WriteBytes(Dir / name, bytes);
        {
            const TFileSizeLimit limit(50);
            ASSERT_TRUE(limit.Active());
            EXPECT_THROW(Log.Start(State), EFileError);
        }
        // In the third case the complete log would be kept as "Test-2.exe" on success; after the
        // failure it has to be under "Test.txt" again with no second name left.
        EXPECT_EQ(Entries(Dir), before);

        // The limit is lifted by now, so the refusal comes from the failed registration and not
        // from lack of room.
        EXPECT_THROW(Log.AppendResults(State, 0), EFileError);
        EXPECT_EQ(Entries(Dir), before);
    }
}

// Fails the step number FailAt (counted from 1) with Error and lets every other step run.
struct TFaultAt {
    // Steps are counted from 1, so 0 matches none and turns the fault off.
    int FailAt = 0;
    int Error = EIO;
    int Steps = 0;
    // The kind of step that was failed. Empty after a run means that the operation had fewer steps
    // than FailAt, which is how the loops below know they are through.
    std::optional<TFileStep> Failed;

    // The hook keeps a pointer to this object, so the object must outlive the log that uses it,
    // and changes to FailAt or Steps take effect at once. With FailAt 3, steps 1 and 2 run, step 3
    // fails and step 4 onwards runs again, so clean-up after the failure is not disturbed.
    TFileStepHook Hook() {
        return [this](TFileStep step) {
            if (++Steps != FailAt) return 0;
            Failed = step;
            return Error;
        };
    }
};

bool HasTemporary(const std::map<std::string, std::string>& entries) {
    for (const auto& [name, bytes] : entries) {
        if (name.size() > 4 && name.substr(name.size() - 4) == ".tmp") return true;
    }
    return false;
}

// What PrepareNewStudent() below must give on disk: the names as single bytes, then the six page
// counters, the starts and the 13 right answers that the tests pass. A change in one of the three
// has to be made in the others.
const std::string Registration = Lines({"\xCD\xEE\xE2\xFB\xE9", "\xD1\xF2\xF3\xE4\xE5\xED\xF2", "\xC3-1"});
const std::string Results = Lines({"2", "1", "1", "3", "1", "1", "2", "13"});

void PrepareNewStudent(TCourseState& state) {
    state.SetRegistration("Новый", "Студент", "Г-1");
    state.QuizAttempts = {2, 1, 1, 3, 1, 1};
    state.TestAttempts = 2;
}

// The sitting of the record whose id is `id`, or nothing.
std::optional<TSitting> RecordedSitting(const fs::path& dir, const std::string& id) {
    // A missing record reads as empty text and so holds no sittings; the caller sees the same
    // result as for an unknown id.
    for (const TSitting& s : ParseSittings(ReadBytes(dir / SittingsFileName).value_or(""))) {
        if (s.Id == id) return s;
    }
    return std::nullopt;
}

// The directory before registration, without a sitting record.
struct TFaultScenario {
    const char* Name;
    std::map<std::string, std::string> Before;
};

// The last scenario makes registration keep the old log under a new name first, which adds steps
// that can fail and have to be undone.
const TFaultScenario FaultScenarios[] = {
    {"a fresh directory", {}},
    {"another student's registration lines", {{"Test.txt", Lines({"Old", "Student", "A-1"})}}},
    {"a complete log that could not become Test.exe", {{"Test.txt", CompleteX}, {"Test.exe", "earlier"}}},
};

// Registration with each of its file steps failed in turn, and each of the errors a full or
// broken disk gives: either it fails, the error is raised and every earlier log is as it was,
// or the log is written (a failed flush of the directory or of the sitting record costs the log
// nothing), and a record that misses the sitting is told.
TEST_F(StudentLogTest, RegistrationWithAnyFileStepFailedLeavesTheEarlierLogsOrWritesTheLog) {
    for (const TFaultScenario& scenario : FaultScenarios) {
        for (const int error : {EIO, ENOSPC, EDQUOT}) {
            bool allRan = false;
            // Moves the fault one step further each time until a run ends without reaching it. If
            // registration takes k steps, runs 1 to k have a fault and run k + 1 has none. The
            // bound of 100 merely stops an endless loop.
            for (int failAt = 1; !allRan && failAt < 100; ++failAt) {
                SCOPED_TRACE(std::string(scenario.Name) + ", error " + std::to_string(error) + " at step " +
                             std::to_string(failAt));
                Fresh();
                for (const auto& [name, bytes] : scenario.Before) WriteBytes(Dir / name, bytes);
                TFaultAt fault{failAt, error, 0, std::nullopt};
                TStudentLog log([this] { return Dir.string(); }, fault.Hook());
                TCourseState state([this] { return Dir.string(); });
                PrepareNewStudent(state);
                // Three outcomes: no value when Start threw, an empty text when all went well, and
                // a text when the log was written but something has to be told.
                std::optional<std::string> notice;
                try {
                    notice = log.Start(state);
                } catch (const EFileError& e) {
                    EXPECT_NE(std::string(e.what()).find(Txt().string()), std::string::npos) << e.what();
                }
                // Taken before the results are written, so it speaks of the steps of registration
                // alone.
                allRan = !fault.Failed;
                const auto entries = Entries(Dir);
                EXPECT_FALSE(HasTemporary(entries));
                if (!notice) {
                    EXPECT_EQ(entries, scenario.Before);
                    // The fault has already been spent, so this refusal is the log's own: after a
                    // failed registration it has no lines to add results to, even if "Test.txt" is
                    // there.
                    EXPECT_THROW(log.AppendResults(state, 13), EFileError);
                    EXPECT_EQ(Entries(Dir), scenario.Before);
                    continue;
                }
                EXPECT_EQ(entries.at("Test.txt"), Registration);
                // Of the scenarios, the one with a "Test.exe" is the one with a complete log to
                // keep.
                if (scenario.Before.count("Test.exe") != 0) {
                    EXPECT_EQ(entries.at("Test-2.exe"), CompleteX);
                }
                const auto recorded = RecordedSitting(Dir, log.Sitting()->Id);
                // The notice is empty exactly when the sitting is in the record, so a failed flush
                // that lost nothing stays unmentioned.
                EXPECT_EQ(notice->empty(), recorded.has_value()) << *notice;
                if (recorded) {
                    EXPECT_EQ(recorded->LogSha256, Sha256Hex(Registration));
                }
                // In the last run the fault is still waiting at the step after registration and
                // would hit the first step of the results, so it is turned off.
                fault.FailAt = 0;
                log.AppendResults(state, 13);
            }
            // Fails if the loop stopped at its bound, which would mean that some steps were never
            // tried.
            EXPECT_TRUE(allRan);
        }
    }
}

// The results with each of their file steps failed in turn: either the error is raised and
// "Test.txt" keeps the registration lines (and the results can be written again), or the log is
// complete, and what failed after it (the rename, the sitting record) is told in the notice.
TEST_F(StudentLogTest, ResultsWithAnyFileStepFailedKeepTheRegistrationOrCompleteTheLog) {
    for (const bool exeTaken : {false, true}) {
        bool allRan = false;
        for (int failAt = 1; !allRan && failAt < 100; ++failAt) {
            SCOPED_TRACE(std::string(exeTaken ? "Test.exe taken" : "Test.exe free") + ", step " +
                         std::to_string(failAt));
            Fresh();
            if (exeTaken) WriteBytes(Exe(), "earlier");
            TFaultAt fault;
            TStudentLog log([this] { return Dir.string(); }, fault.Hook());
            TCourseState state([this] { return Dir.string(); });
            PrepareNewStudent(state);
            // The fault is still off, so registration runs whole and leaves a sitting in the
            // record.
            ASSERT_EQ(log.Start(state), "");
            // Counting starts again here, so step 1 is the first step of writing the results.
            fault.Steps = 0;
            fault.FailAt = failAt;
            std::optional<std::string> notice;
            try {
                notice = log.AppendResults(state, 13);
            } catch (const EFileError&) {
            }
            // Read before the repeated call below, which would go on counting steps.
            allRan = !fault.Failed;
            const auto entries = Entries(Dir);
            EXPECT_FALSE(HasTemporary(entries));
            if (!notice) {
                EXPECT_EQ(entries.at("Test.txt"), Registration);
                EXPECT_EQ(entries.count("Test.exe") != 0, exeTaken);
                // The fault is behind the counter now, so the second attempt runs undisturbed and
                // must succeed with nothing to tell, also when "Test.exe" is taken.
                EXPECT_EQ(log.AppendResults(state, 13), "");
                continue;
            }
            const std::string complete = Registration + Results;
            // When "Test.exe" was free, a missing "Test.txt" shows that the rename took place.
            // Either way exactly that name must hold the whole log.
            const bool renamed = !exeTaken && entries.count("Test.txt") == 0;
            EXPECT_EQ(entries.at(renamed ? "Test.exe" : "Test.txt"), complete);
            // A taken "Test.exe" keeps the log under its name without a word; any other failed
            // rename is told.
            if (!exeTaken) {
                // The notice speaks of the rename when it did not happen and is silent about it
                // when it did.
                EXPECT_EQ(notice->find("переименовать") != std::string::npos, !renamed) << *notice;
            } else if (!fault.Failed) {
                EXPECT_EQ(*notice, "");
            }
            const auto recorded = RecordedSitting(Dir, log.Sitting()->Id);
            // Registration already wrote this sitting, so its line must be there even when the
            // update with the results failed.
            ASSERT_TRUE(recorded);
            // An update that failed leaves the old line, with the hash of the registration lines
            // and no finishing time. Both fields have to be new for the sitting to count as
            // finished, and otherwise the notice must mention the record.
            const bool finished = recorded->LogSha256 == Sha256Hex(complete) && !recorded->Finished.empty();
            EXPECT_EQ(notice->find("служебный файл") == std::string::npos, finished) << *notice;
            EXPECT_THROW(log.AppendResults(state, 13), EFileError) << "the results are written once";
        }
        EXPECT_TRUE(allRan);
    }
}

// The results go only into the lines this registration wrote; any other "Test.txt" is refused
// and left exactly as it is.
TEST_F(StudentLogTest, ResultsAreNeverAddedToALogThisRegistrationDidNotWrite) {
    struct TForeignCase {
        const char* Name;
        // Whether this log registers a student before the file is changed. Without it, even
        // well-formed registration lines on disk are foreign.
        bool Register;
        std::function<void(const fs::path& txt)> Change;
    };
    const TForeignCase cases[] = {
        {"an earlier run's registration lines, nothing registered in this one", false,
         [](const fs::path& txt) {
             WriteBytes(txt, Lines({"Old", "Student", "A-1"}));
         }},
        {"another student's lines put in place of this registration's", true,
         [](const fs::path& txt) {
             WriteBytes(txt, Lines({"Old", "Student", "A-1"}));
         }},
        {"this registration's lines with one byte changed", true,
         [](const fs::path& txt) {
             std::string bytes = *ReadBytes(txt);
             // The length stays the same, so comparing sizes would miss this change; the bytes
             // themselves have to be compared.
             bytes[0] = 'X';
             WriteBytes(txt, bytes);
         }},
        {"this registration's lines with more added", true,
         [](const fs::path& txt) { WriteBytes(txt, *ReadBytes(txt) + Lines({"1"})); }},
    };
    for (const TForeignCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        TStudentLog log([this] { return Dir.string(); });
        TCourseState state([this] { return Dir.string(); });
        PrepareNewStudent(state);
        if (c.Register) log.Start(state);
        // Done after registration, as if another program had changed the file between the two
        // calls.
        c.Change(Txt());
        const auto before = Entries(Dir);
        try {
            log.AppendResults(state, 15);
            ADD_FAILURE() << "the results were added";
        } catch (const EFileError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Ошибка записи в файл \"" + Txt().string() + "\": ", 0), 0u)
                << e.what();
        }
        // The refused file keeps its bytes, and no temporary or renamed file appears beside it.
        EXPECT_EQ(Entries(Dir), before);
    }
}

// A scripted clock: each reading gives the next of its times.
struct TScriptedClock {
    std::vector<std::time_t> Times;
    std::size_t Next = 0;
    // at() throws when the script runs out, so a reading too many fails the test instead of giving
    // a made-up time. The clock points at this object, which must outlive the log.
    TSittingClock Clock() {
        return [this] { return Times.at(Next++); };
    }
};

bool IsLowerHex32(const std::string& text) {
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Each sitting writes one line: a fresh id, its registration time and the hash of the three
// lines; once the results are in, the finishing time and the hash of the complete log. The
// logs themselves stay byte for byte what they were, and a log finds its sitting by its bytes.
TEST_F(StudentLogTest, SittingRecordHoldsEverySittingsIdTimesAndLogHash) {
    // Each of the three calls below takes one time: the first registration, its results, then the
    // second registration. The fourth time is not read.
    TScriptedClock clock{{1'800'000'000, 1'800'003'600, 1'800'010'000, 1'800'012'345}};
    TStudentLog log([this] { return Dir.string(); }, nullptr, clock.Clock());
    TCourseState first([this] { return Dir.string(); });
    PrepareNewStudent(first);
    ASSERT_EQ(log.Start(first), "");
    // A copy, since the second registration gives the log a new current sitting.
    const TSitting registered = *log.Sitting();
    EXPECT_TRUE(IsLowerHex32(registered.Id)) << registered.Id;
    EXPECT_EQ(ParseSittings(*ReadBytes(Dir / SittingsFileName)),
              (std::vector<TSitting>{
                  {registered.Id, FormatLocalSittingTime(1'800'000'000), "", Sha256Hex(Registration)}}));
    ASSERT_EQ(log.AppendResults(first, 13), "");
    const std::string complete = *ReadBytes(Exe());
    EXPECT_EQ(complete, Registration + Results);

    // A second student in the same directory: a new line with its own id, the first one kept.
    fs::rename(Exe(), Dir / "collected.exe");
    TCourseState second([this] { return Dir.string(); });
    second.SetRegistration("Второй", "", "");
    ASSERT_EQ(log.Start(second), "");
    const std::vector<TSitting> sittings = ParseSittings(*ReadBytes(Dir / SittingsFileName));
    ASSERT_EQ(sittings.size(), 2u);
    // The results changed the first sitting's line instead of adding another: the id and
    // registration time are the same, while the finishing time and the hash are new.
    EXPECT_EQ(sittings[0], (TSitting{registered.Id, FormatLocalSittingTime(1'800'000'000),
                                     FormatLocalSittingTime(1'800'003'600), Sha256Hex(complete)}));
    EXPECT_NE(sittings[1].Id, registered.Id);
    EXPECT_TRUE(IsLowerHex32(sittings[1].Id));
    EXPECT_EQ(sittings[1].Registered, FormatLocalSittingTime(1'800'010'000));
    EXPECT_EQ(sittings[1].Finished, "");
    // The second student has not finished, so the hash covers the three registration lines.
    EXPECT_EQ(sittings[1].LogSha256, Sha256Hex(*ReadBytes(Txt())));
    const TSitting* found = FindSitting(sittings, complete);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Id, registered.Id);
}

TEST_F(StudentLogTest, SittingRecordKeepsTheNewestSittingsAndSkipsDamagedLines) {
    // Fills the record up to its limit with valid lines and puts one damaged line after the sixth.
    std::string record = std::string(SittingsHeader) + "\n";
    for (std::size_t i = 0; i < MaxSittings; ++i) {
        // Room for 32 hexadecimal digits and the final zero. The format pads the index with zeros,
        // so the first id is all zeros and the second ends in 1.
        char id[33];
        std::snprintf(id, sizeof id, "%032zx", i);
        record += std::string(id) + "\t2026-12-21T10:00:00+03:00\t-\t" + std::string(64, 'a') + "\n";
        if (i == 5) record += "a damaged line\n";
    }
    WriteBytes(Dir / SittingsFileName, record);
    TScriptedClock clock{{1'800'000'000}};
    TStudentLog log([this] { return Dir.string(); }, nullptr, clock.Clock());
    ASSERT_EQ(log.Start(State), "");
    const std::string written = *ReadBytes(Dir / SittingsFileName);
    const std::vector<TSitting> sittings = ParseSittings(written);
    ASSERT_EQ(sittings.size(), MaxSittings);
    // One sitting was added to a full record, so just the oldest goes. Had the damaged line been
    // counted as a sitting, a second one would have been dropped and the first id would end in 2.
    EXPECT_EQ(sittings.front().Id, std::string(31, '0') + "1") << "the oldest sitting made room";
    EXPECT_EQ(sittings.back(), *log.Sitting());
    EXPECT_EQ(written.find("damaged"), std::string::npos);
}

// A record that cannot be written never costs the log: the log is written, the student is told.
TEST_F(StudentLogTest, SittingRecordThatCannotBeWrittenLeavesTheLogAndIsTold) {
    // Two things that are not a record of the lesson's own: a directory, and a link that would
    // lead the writing into another file.
    const std::function<void(const fs::path&)> plants[] = {
        [](const fs::path& record) { fs::create_directory(record); },
        [](const fs::path& record) {
            WriteBytes(record.parent_path() / "victim", "somebody's file");
            fs::create_symlink(record.parent_path() / "victim", record);
        },
    };
    for (const auto& plant : plants) {
        Fresh();
        plant(Dir / SittingsFileName);
        const auto typeBefore = fs::symlink_status(Dir / SittingsFileName).type();
        const std::string notice = Log.Start(State);
        EXPECT_NE(notice.find("Журнал занятия записан"), std::string::npos) << notice;
        EXPECT_NE(notice.find(SittingsFileName), std::string::npos) << notice;
        EXPECT_EQ(ReadBytes(Txt()), Lines({"", "", ""}));
        // The record still cannot be written, so finishing has something to tell as well, and the
        // log is completed all the same.
        EXPECT_NE(Log.AppendResults(State, 1), "");
        // The last line of the zero results, "0" with its line end, is three bytes long and is
        // replaced by the one right answer.
        EXPECT_EQ(ReadBytes(Exe()),
                  Lines({"", "", ""}) + ZeroResults.substr(0, ZeroResults.size() - 3) + "1\r\n");
        EXPECT_EQ(fs::symlink_status(Dir / SittingsFileName).type(), typeBefore);
        // The first case has no victim, and the default value lets the comparison pass there.
        EXPECT_EQ(ReadBytes(Dir / "victim").value_or("somebody's file"), "somebody's file");
    }
}

// Start-up removes what an interrupted run left: temporary files of the log and of the record.
// A temporary file that holds complete results found under no log's name is kept as the next
// "Test-N.exe"; anything not of the lesson's own making stays.
TEST_F(StudentLogTest, StartUpRemovesLeftoversAndKeepsResultsFoundOnlyInThem) {
    const std::string registration = Lines({"A", "B", "C"});
    // A full log of eleven lines that no case but the one with the same "Test.exe" has under a
    // log's name.
    const std::string complete = registration + Results;
    struct TLeftoverCase {
        const char* Name;
        std::map<std::string, std::string> Before;
        std::map<std::string, std::string> After;
    };
    const TLeftoverCase cases[] = {
        {"results killed before their rename are kept",
         {{"Test.txt", registration}, {".Test.txt.41.2.tmp", complete}},
         {{"Test.txt", registration}, {"Test-2.exe", complete}}},
        {"a registration's own temporary file goes",
         {{"Test.txt", registration}, {".Test.txt.41.1.tmp", Lines({"X", "Y", "Z"})}},
         {{"Test.txt", registration}}},
        {"a write cut short goes",
         {{"Test.txt", registration}, {".Test.txt.41.2.tmp", complete.substr(0, 30)}},
         {{"Test.txt", registration}}},
        {"results already under a log's name go",
         {{"Test.exe", complete}, {".Test.txt.41.2.tmp", complete}, {".ortex-sittings.41.3.tmp", "x"}},
         {{"Test.exe", complete}}},
        {"the next free number is taken",
         {{"Test.exe", "earlier"}, {"Test-2.exe", "two"}, {".Test.txt.41.2.tmp", complete}},
         {{"Test.exe", "earlier"}, {"Test-2.exe", "two"}, {"Test-3.exe", complete}}},
        {"names the lesson does not write stay",
         {{".Test.txt.x.tmp", "x"}, {".Test.txt.41.tmp", "x"}, {"Test.txt.41.2.tmp", "x"}},
         {{".Test.txt.x.tmp", "x"}, {".Test.txt.41.tmp", "x"}, {"Test.txt.41.2.tmp", "x"}}},
    };
    for (const TLeftoverCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        for (const auto& [name, bytes] : c.Before) WriteBytes(Dir / name, bytes);
        Log.RemoveLeftovers();
        EXPECT_EQ(Entries(Dir), c.After);
    }

    // Results that cannot be kept (a full disk) stay in their temporary file, for the next try.
    Fresh();
    WriteBytes(Txt(), registration);
    WriteBytes(Dir / ".Test.txt.41.2.tmp", complete);
    // A directory under a name that fits the pattern, to show that the name alone does not decide.
    fs::create_directory(Dir / ".Test.txt.41.3.tmp");
    // Both ways of giving the file its new name are failed, so the outcome does not depend on
    // which one is used.
    TStudentLog full(
        [this] { return Dir.string(); },
        [](TFileStep step) { return step == TFileStep::Link || step == TFileStep::Rename ? ENOSPC : 0; });
    full.RemoveLeftovers();
    // The temporary file is the sole place of these results, so it may be removed only after they
    // are kept elsewhere.
    EXPECT_EQ(ReadBytes(Dir / ".Test.txt.41.2.tmp"), complete);
    EXPECT_TRUE(fs::is_directory(Dir / ".Test.txt.41.3.tmp")) << "only the lesson's own files are removed";
}

TEST_F(StudentLogTest, RenamesNeverReplaceAnExistingFile) {
    struct TRenameCase {
        const char* Name;
        // Both functions have one signature and are held to the same behaviour, so either can
        // stand in for the other.
        bool (*Rename)(const std::string&, const std::string&);
    };
    for (const TRenameCase& c :
         {TRenameCase{"atomic", RenameNoReplace}, TRenameCase{"by hard link", RenameByLink}}) {
        SCOPED_TRACE(c.Name);
        Fresh();
        WriteBytes(Txt(), "new");
        WriteBytes(Exe(), "old");
        // A taken target gives false and no exception, and both files keep their bytes.
        EXPECT_FALSE(c.Rename(Txt(), Exe()));
        EXPECT_EQ(ReadBytes(Txt()), "new");
        EXPECT_EQ(ReadBytes(Exe()), "old");

        fs::remove(Exe());
        EXPECT_TRUE(c.Rename(Txt(), Exe()));
        EXPECT_FALSE(fs::exists(Txt()));
        EXPECT_EQ(ReadBytes(Exe()), "new");

        // The successful rename just above took the source away, so this call has nothing to move.
        // It gives the same false as a taken target.
        EXPECT_FALSE(c.Rename(Txt(), Dir / "other")) << "a missing source moves nothing";
        EXPECT_FALSE(fs::exists(Dir / "other"));
    }
}

}  // namespace
}  // namespace ortex
