// ortex-results on real files in a temporary directory: the table, the CSV, every skip and the exit status.
#include "results/results_cli.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text_encoding.h"
#include "results/log_scan.h"
#include "results/results_archive.h"
#include "shell/course_state.h"
#include "shell/sitting_record.h"
#include "shell/student_log.h"
#include "scratch_dir.h"

namespace ortex {
namespace {

namespace fs = std::filesystem;

struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

TRun RunTool(const std::vector<std::string>& arguments, std::size_t width = 0) {
    std::ostringstream out, err;
    TRun run;
    run.Status = RunResults(arguments, out, err, width);
    run.Out = out.str();
    run.Err = err.str();
    return run;
}

std::string Log(const std::string& surname, const std::string& name, const std::string& group,
                const std::vector<int>& numbers = {}) {
    std::string text;
    for (const std::string* line : {&surname, &name, &group}) text += Utf8ToCp1251(*line) + "\r\n";
    for (const int n : numbers) text += std::to_string(n) + "\r\n";
    return text;
}

const std::vector<int> Results = {2, 1, 1, 3, 1, 1, 2, 13};

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class ResultsTool : public ::testing::Test {
protected:
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(Root / "locked", fs::perms::owner_all, ignored);
    }
    fs::path Write(const fs::path& relative, const std::string& bytes) {
        const fs::path path = Root / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    TScratchDir Scratch{"ortex_results"};
    fs::path Root = Scratch.Path();
};

// A share with one directory per computer: complete logs, a registration only, a kept older log,
// files of other names, and every kind of bad entry among them.
TEST_F(ResultsTool, TabulatesAShareAndNamesEverySkippedFile) {
    {
        TCourseState state([] { return std::string(); });
        state.SetRegistration("Петров", "Иван", "ИКС-21");
        state.QuizAttempts = {1, 1, 2, 1, 1, 4};
        state.TestAttempts = 3;
        fs::create_directories(Root / "pc01");
        TStudentLog log([this] { return (Root / "pc01").string(); });
        log.Start(state);
        log.AppendResults(state, 14);
    }
    Write("pc02/Test.txt", Log("Сидорова", "Анна", "ИКС-22"));
    Write("pc02/Test-2.exe", Log("Кузнецов", "Олег", "ИКС-22", Results));
    Write("pc02/notes.txt", "anything");
    Write("pc03/Test.exe", std::string("MZ\x90\0", 4));
    Write("pc03/deep/er/Test.exe", Log("a", "b", "c", {1, 1, 1, 1, 1, 1, 1, 16}));
    Write("pc04/Test.exe", "Иванов\nПётр\nИКС\n");
    fs::create_directories(Root / "pc05");
    ASSERT_EQ(mkfifo((Root / "pc05/Test.exe").c_str(), 0644), 0);
    fs::create_directory_symlink("..", Root / "pc05/loop");
    fs::create_symlink("Test.txt", Root / "pc05/Test.txt");
    fs::create_symlink("/proc/self/mem", Root / "pc05/Test-3.exe");  // opens, but every read fails
    Write("pc06/Test.exe", "");
    fs::resize_file(Root / "pc06/Test.exe", std::uintmax_t(1) << 40);
    Write("pc07/Test-2.exe.bak", "not a log name");

    const TRun run = RunTool({Root.string(), (Root / "missing").string()});

    EXPECT_EQ(run.Status, ExitSomethingSkipped);
    const std::string r = Root.string();
    EXPECT_NE(run.Out.find("Петров"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("Сидорова"), std::string::npos);
    EXPECT_NE(run.Out.find("Кузнецов"), std::string::npos);
    EXPECT_EQ(Count(run.Out, "\n"), 2u + 3u) << run.Out;
    EXPECT_NE(run.Out.find("только регистрация"), std::string::npos);
    EXPECT_LT(run.Out.find("Петров"), run.Out.find("Кузнецов")) << "directories are read in name order";
    const std::pair<std::string, std::string> skipped[] = {
        {"/pc03/Test.exe", "это не журнал урока: строка 1 содержит управляющий байт 0x00"},
        {"/pc03/deep/er/Test.exe", "строка 11 (верных ответов): «16» — больше 15"},
        {"/pc04/Test.exe", "строка 1 оканчивается LF без CR"},
        {"/pc05/Test.exe", "это не обычный файл"},
        {"/pc05/loop", "символическая ссылка на каталог не просматривается"},
        {"/pc05/Test.txt", "цикл символических ссылок"},
        {"/pc05/Test-3.exe", "ошибка чтения"},
        {"/pc06/Test.exe", "слишком большой файл для журнала урока: 1099511627776 байт"},
        {"/missing", "нет такого файла или каталога"}};
    for (const auto& [file, reason] : skipped) {
        EXPECT_NE(run.Err.find("ortex-results: " + r + file + ": " + reason), std::string::npos)
            << file << "\n" << run.Err;
    }
    EXPECT_EQ(Count(run.Err, "\n"), std::size(skipped)) << run.Err;
}

TEST_F(ResultsTool, ReadsANamedFileWhateverItsNameAndOnceOnly) {
    const fs::path copy = Write("collected/ivanov.log", Log("Иванов", "Пётр", "ИКС-21", Results));
    fs::create_symlink(copy, Root / "collected/Test.exe");
    const TRun run = RunTool({copy.string(), (Root / "collected").string(), copy.string()});
    EXPECT_EQ(run.Status, ExitAllRead) << run.Err;
    EXPECT_EQ(Count(run.Out, "Иванов"), 1u) << run.Out;
    EXPECT_EQ(run.Err, "");
}

TEST_F(ResultsTool, ADirectoryWithoutLogsSaysSo) {
    Write("pc01/notes.txt", "not a log");
    const TRun run = RunTool({Root.string()});
    EXPECT_EQ(run.Status, ExitAllRead);
    EXPECT_NE(run.Err.find("журналы не найдены"), std::string::npos) << run.Err;
    EXPECT_EQ(Count(run.Out, "\n"), 2u) << "the header and its rule only";
}

// Runs the tool as the unprivileged user "nobody" when the tests run as root (root reads every
// file), in a child process whose output comes back through a pipe.
TRun RunToolUnprivileged(const std::vector<std::string>& arguments) {
    if (geteuid() != 0) return RunTool(arguments);
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) return TRun{-2, "", "no user nobody"};
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return TRun{-2, "", "no pipe"};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 || setresuid(uid, uid, uid) != 0) _exit(120);
        const TRun run = RunTool(arguments);
        const std::string report = std::to_string(run.Status) + "\n" + run.Err;
        if (write(pipeFds[1], report.data(), report.size()) != static_cast<ssize_t>(report.size())) _exit(121);
        _exit(0);
    }
    close(pipeFds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.find('\n') == std::string::npos)
        return TRun{-2, "", "the unprivileged run failed: " + std::to_string(status)};
    return TRun{std::stoi(report), "", report.substr(report.find('\n') + 1)};
}

TEST_F(ResultsTool, AnUnreadableFileOrDirectoryIsSkipped) {
    fs::permissions(Root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    Write("locked/Test.exe", Log("a", "b", "c"));
    const fs::path mine = Write("locked2/Test.exe", Log("d", "e", "f"));
    fs::permissions(mine, fs::perms::none);
    fs::permissions(Root / "locked", fs::perms::none);
    const TRun run = RunToolUnprivileged({Root.string()});
    EXPECT_EQ(run.Status, ExitSomethingSkipped) << run.Err;
    EXPECT_NE(run.Err.find("/locked: каталог не читается: нет доступа"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("/locked2/Test.exe: файл не открывается: нет доступа"), std::string::npos) << run.Err;
    fs::permissions(mine, fs::perms::owner_all);
}

// A link planted in a student's directory, to the root of the machine or to the teacher's home,
// leads the scan out of the share only when the teacher asks for it.
TEST_F(ResultsTool, LinksToDirectoriesAreEnteredOnlyWhenAsked) {
    Write("home/Test.exe", Log("Учитель", "Тайный", "Кафедра", Results));
    Write("share/pc01/Test.exe", Log("Петров", "Иван", "ИКС-21", Results));
    fs::create_directories(Root / "share/pc07");
    fs::create_directory_symlink(Root / "home", Root / "share/pc07/root");
    fs::create_directory_symlink("..", Root / "share/pc07/loop");
    const struct {
        const char* Name;
        std::vector<std::string> Options;
        bool ReadsOutside;
        const char* SaysAboutLink;
        const char* SaysAboutLoop;
    } cases[] = {
        {"not asked", {}, false, "/share/pc07/root: символическая ссылка на каталог не просматривается",
         "/share/pc07/loop: символическая ссылка на каталог не просматривается"},
        {"asked", {"--follow"}, true, nullptr, "/share/pc07/loop: цикл символических ссылок"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.Options;
        arguments.push_back((Root / "share").string());
        const TRun run = RunTool(arguments);
        EXPECT_EQ(run.Status, ExitSomethingSkipped) << c.Name;
        EXPECT_NE(run.Out.find("Петров"), std::string::npos) << c.Name;
        EXPECT_EQ(run.Out.find("Учитель") != std::string::npos, c.ReadsOutside) << c.Name << "\n" << run.Out;
        if (c.SaysAboutLink) {
            EXPECT_NE(run.Err.find(c.SaysAboutLink), std::string::npos) << c.Name << "\n" << run.Err;
        }
        EXPECT_NE(run.Err.find(c.SaysAboutLoop), std::string::npos) << c.Name << "\n" << run.Err;
    }
}

// Monotonic nanoseconds, comparable between the test and its forked writer.
long long MonotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// What the writer below tells the test, in memory shared across the fork: a writer held off the
// processor between its two writes leaves a mix of two logs on disk, still and whole to every
// reader, and a read in such a pause proves nothing about the tool.
struct TWriterWatch {
    std::atomic<long long> RoundStart{0};    // when the round under way began; 0 between rounds
    std::atomic<long long> LongestRound{0};  // the longest round ended since the test last took it
    std::atomic<long long> Rounds{0};        // rounds ended
};

// Another program rewrites a log in place, names first, numbers second, alternating two students
// of the same length, while the tool reads it: every log read is one student, never one's names
// with the other's numbers. Judged are the scans during which the writer wrote and no round of
// its lasted the tool's quiet window.
TEST_F(ResultsTool, ALogRewrittenWhileReadIsNeverAMixOfTwo) {
    const std::string first = Log("Петров", "Иван", "ИКС-21", {1, 1, 1, 1, 1, 1, 1, 11});
    const std::string second = Log("Козлов", "Олег", "ИКС-22", {2, 2, 2, 2, 2, 2, 2, 12});
    ASSERT_EQ(first.size(), second.size());
    const fs::path path = Write("pc01/Test.exe", first);
    const std::size_t names = first.find("1\r\n");
    void* shared = mmap(nullptr, sizeof(TWriterWatch), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    TWriterWatch* watch = new (shared) TWriterWatch;
    const pid_t writer = fork();
    if (writer == 0) {
        const int fd = open(path.c_str(), O_WRONLY);
        for (unsigned round = 0;; ++round) {
            const std::string& log = round % 2 ? first : second;
            const long long start = MonotonicNow();
            watch->RoundStart.store(start);
            if (pwrite(fd, log.data(), names, 0) < 0 || pwrite(fd, log.data() + names, log.size() - names,
                                                               static_cast<off_t>(names)) < 0) {
                _exit(1);
            }
            const long long length = MonotonicNow() - start;
            watch->RoundStart.store(0);
            watch->Rounds.fetch_add(1);
            long long longest = watch->LongestRound.load();
            while (length > longest && !watch->LongestRound.compare_exchange_weak(longest, length)) {
            }
        }
    }
    // Ends the writer however the test ends; true when the writer was still writing.
    struct TStop {
        pid_t Writer;
        void* Shared;
        bool Stop() {
            if (Writer <= 0) return true;
            int status = 0;
            const bool running = waitpid(Writer, &status, WNOHANG) == 0;
            if (running) {
                kill(Writer, SIGKILL);
                waitpid(Writer, nullptr, 0);
            }
            Writer = -1;
            return running;
        }
        ~TStop() {
            Stop();
            munmap(Shared, sizeof(TWriterWatch));
        }
    } stop{writer, shared};
    const long long window = SettleMilliseconds * 1000000LL;
    int judged = 0, mixed = 0, read = 0, refused = 0, stalled = 0, idle = 0;
    const long long giveUp = MonotonicNow() + 20 * 1000000000LL;
    while (judged < 25 && MonotonicNow() < giveUp) {
        watch->LongestRound.store(0);
        const long long roundsBefore = watch->Rounds.load();
        const std::vector<TScanEntry> entries = ScanLogs({path.string()});
        long long longest = watch->LongestRound.load();
        if (const long long start = watch->RoundStart.load(); start != 0) longest = std::max(longest, MonotonicNow() - start);
        ASSERT_EQ(entries.size(), 1u);
        if (watch->Rounds.load() == roundsBefore) {
            ++idle;
            continue;
        }
        if (longest >= window) {
            ++stalled;
            continue;
        }
        ++judged;
        if (!entries[0].Ok) {
            EXPECT_NE(entries[0].Reason.find("изменялся во время чтения"), std::string::npos) << entries[0].Reason;
            ++refused;
            continue;
        }
        ++read;
        const TLogRecord& r = entries[0].Record;
        if ((r.Surname == "Петров") != (r.CorrectCount == 11)) ++mixed;
    }
    ASSERT_TRUE(stop.Stop()) << "the writer failed to write";
    const std::string counts = std::to_string(judged) + " judged (" + std::to_string(read) + " read, " +
                               std::to_string(refused) + " refused), " + std::to_string(stalled) +
                               " scans skipped as the writer stalled mid-rewrite, " + std::to_string(idle) +
                               " as it did not write";
    EXPECT_EQ(mixed, 0) << counts;
    // Once the writer has stopped, the log is read again.
    EXPECT_TRUE(ScanLogs({path.string()}).at(0).Ok);
    if (judged < 10) GTEST_SKIP() << "too few scans to judge, the machine held the writer off: " << counts;
}

// In a shared base (sticky, writable by all), a classmate's lesson directory taken first by someone
// else, or something else in its place, is reported and not read; a directory of the user it is
// named after is read. A folder of copies the teacher collected is read whole, whoever owns it.
TEST_F(ResultsTool, ASquattedLessonDirectoryIsReportedAndNotRead) {
    const std::string me = getpwuid(geteuid())->pw_name;
    const std::string other = geteuid() == 0 ? "nobody" : "root";
    Write(me + "/Test.exe", Log("Свой", "Иван", "ИКС-21", Results));
    Write(other + "/Test.exe", Log("Подложный", "Олег", "ИКС-21", Results));
    Write("daemon", "a file in place of a lesson directory");

    const TRun collected = RunTool({Root.string()});
    EXPECT_NE(collected.Out.find("Свой"), std::string::npos) << collected.Out;
    EXPECT_NE(collected.Out.find("Подложный"), std::string::npos) << collected.Out;
    EXPECT_EQ(collected.Err.find("занят"), std::string::npos) << collected.Err;

    fs::permissions(Root, fs::perms::all | fs::perms::sticky_bit);
    const TRun run = RunTool({Root.string()});
    EXPECT_EQ(run.Status, ExitSomethingSkipped);
    EXPECT_NE(run.Out.find("Свой"), std::string::npos) << run.Out;
    EXPECT_EQ(run.Out.find("Подложный"), std::string::npos) << run.Out;
    const std::string r = Root.string();
    EXPECT_NE(run.Err.find(r + "/" + other + ": каталог занят другим пользователем: владелец — " + me + ", а не " + other),
              std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find(r + "/daemon: каталог занят другим пользователем: на его месте не каталог"),
              std::string::npos) << run.Err;
}

// The width comes from the terminal's window size, else COLUMNS, else 80; a pipe has none.
TEST(ResultsTerminal, TheWidthIsTheTerminals) {
    const struct {
        const char* Name;
        unsigned short Columns;  // of the terminal's window; 0 for a terminal that does not say
        const char* Variable;    // COLUMNS, or nullptr for none
        std::size_t Width;
    } cases[] = {{"window size", 72, "100", 72},
                 {"COLUMNS when the terminal does not say", 0, "100", 100},
                 {"80 without either", 0, nullptr, 80},
                 {"a COLUMNS that is no number", 0, "wide", 80}};
    const char* saved = getenv("COLUMNS");
    const std::string keep = saved ? saved : "";
    for (const auto& c : cases) {
        int master = -1, slave = -1;
        winsize size{};
        size.ws_col = c.Columns;
        size.ws_row = 24;
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
        if (c.Variable) {
            setenv("COLUMNS", c.Variable, 1);
        } else {
            unsetenv("COLUMNS");
        }
        EXPECT_EQ(TerminalWidth(slave), c.Width) << c.Name;
        close(slave);
        close(master);
    }
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    EXPECT_EQ(TerminalWidth(pipeFds[1]), 0u) << "a pipe gets the whole table";
    close(pipeFds[0]);
    close(pipeFds[1]);
    if (saved) {
        setenv("COLUMNS", keep.c_str(), 1);
    } else {
        unsetenv("COLUMNS");
    }
}

// The table on a terminal fits its width; piped it is whole.
TEST_F(ResultsTool, TheTableFitsTheTerminal) {
    const std::string longName(40, 'x');
    Write("a/" + std::string(120, 'd') + "/Test.exe", Log("Константинопольская", longName, "ИКС-21", Results));
    Write("b/Test.txt", Log("Ли", "Ян", "ИКС"));
    auto widest = [](const std::string& text) {
        std::size_t widest = 0;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            std::size_t chars = 0;
            for (const char c : line) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            widest = std::max(widest, chars);
        }
        return widest;
    };
    const TRun whole = RunTool({Root.string()});
    EXPECT_GT(widest(whole.Out), 240u);
    EXPECT_EQ(whole.Out.find("…"), std::string::npos);
    EXPECT_NE(whole.Out.find(longName), std::string::npos);
    for (const std::size_t width : {std::size_t(80), std::size_t(132)}) {
        const TRun fitted = RunTool({Root.string()}, width);
        EXPECT_LE(widest(fitted.Out), width) << fitted.Out;
        EXPECT_NE(fitted.Out.find(width > 80 ? "d/Test.exe" : "…t.exe"), std::string::npos) << "a path keeps its end\n"
                                                                                        << fitted.Out;
        EXPECT_NE(fitted.Out.find("xxx…"), std::string::npos) << fitted.Out;
        EXPECT_NE(fitted.Out.find("Ли "), std::string::npos) << fitted.Out;
        EXPECT_NE(fitted.Out.find("13"), std::string::npos) << "numbers are never cut\n" << fitted.Out;
    }
}

// A table a little wider than the terminal loses only the second blank between its columns: the
// headers and the sitting's year stay whole.
TEST_F(ResultsTool, ATableJustTooWideKeepsItsHeaders) {
    Write("a/Test.exe", Log("Константинопольская", "Александра", "ИКС-21", Results));
    const TRun whole = RunTool({Root.string()});
    const std::string header = whole.Out.substr(0, whole.Out.find('\n'));
    std::size_t columns = 0;
    for (const char c : header) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    const TRun fitted = RunTool({Root.string()}, columns - 1);
    const std::string fittedHeader = fitted.Out.substr(0, fitted.Out.find('\n'));
    EXPECT_NE(fittedHeader.find("Попытки 1.1 Попытки 1.2"), std::string::npos) << fitted.Out;
    EXPECT_NE(fittedHeader.find("Дата и время"), std::string::npos) << fitted.Out;
    EXPECT_EQ(fitted.Out.find("…"), std::string::npos) << fitted.Out;
    EXPECT_EQ(RunTool({Root.string()}, columns).Out, whole.Out);
}

// Quoting as spreadsheets read it; formulas and control characters never reach the spreadsheet.
TEST_F(ResultsTool, CsvQuotesAsSpreadsheetsReadIt) {
    Write("a/Test.exe", Log("Иванов, мл.", "Пётр \"Петя\"", "=1+2", Results));
    Write("b/Test.txt", Log("@SUM(A1)", "+7", "-ИКС"));
    Write("c\nd/Test.exe", Log("x", "y", "z", Results));
    const TRun run = RunTool({"--csv", (Root / "a").string(), (Root / "b").string(), (Root / "c\nd").string()});
    EXPECT_EQ(run.Status, ExitAllRead) << run.Err;
    const std::string r = Root.string();
    const std::string expected =
        "Фамилия,Имя,Группа,Попытки 1.1,Попытки 1.2,Попытки 2.1,Попытки 2.2,Попытки 3.1,Попытки 3.2,"
        "Запуски теста,Верно из 15,Журнал,Файл,Дата и время,Длительность\r\n"
        "\"Иванов, мл.\",\"Пётр \"\"Петя\"\"\",'=1+2,2,1,1,3,1,1,2,13,полный," + r + "/a/Test.exe,,\r\n"
        "'@SUM(A1),'+7,'-ИКС,,,,,,,,,только регистрация," + r + "/b/Test.txt,,\r\n"
        "x,y,z,2,1,1,3,1,1,2,13,полный," + r + "/c?d/Test.exe,,\r\n";
    EXPECT_EQ(run.Out, expected);
}

TEST_F(ResultsTool, AFileNameCannotSteerTheTerminal) {
    const std::string name = std::string("evil\x1b]0;x\x07") + "\xff";
    Write(name + "/Test.exe", Log("a", "b", "c", Results));
    Write(name + "/Test.txt", "bad");
    const TRun run = RunTool({Root.string()});
    EXPECT_EQ(run.Out.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.Err.find('\x1b'), std::string::npos);
    EXPECT_NE(run.Out.find("evil?]0;x?\xEF\xBF\xBD/Test.exe"), std::string::npos) << run.Out;
    EXPECT_TRUE(IsValidUtf8(run.Out) && IsValidUtf8(run.Err));
}

TEST(ResultsCommandLine, OptionsAndExitStatus) {
    const struct {
        const char* Name;
        std::vector<std::string> Arguments;
        int Status;
        const char* Says;  // in the output for status 0, in the error stream otherwise
    } cases[] = {
        {"help", {"--help"}, ExitAllRead, "Использование: ortex-results"},
        {"short help wins over later faults", {"-h", "--bogus"}, ExitAllRead, "Код выхода"},
        {"version", {"--version"}, ExitAllRead, "ortex-results "},
        {"no paths", {"--csv"}, ExitUsage, "не указаны файлы или каталоги"},
        {"unknown option", {"--cvs", "."}, ExitUsage, "неизвестный параметр «--cvs»"},
        {"archive without target", {".", "--archive"}, ExitUsage, "у --archive не указан архив"},
        {"empty archive target", {"--archive=", "."}, ExitUsage, "у --archive не указан архив"},
        {"password in the address", {"--archive", "postgresql://t:secret@db/k", "."}, ExitUsage,
         "пароль в адресе не принимается"},
        {"password as a parameter", {"--archive", "postgresql:///k?password=secret", "."}, ExitUsage,
         "пароль в адресе не принимается"},
        {"unknown address parameter", {"--archive", "postgresql:///k?options=-c", "."}, ExitUsage,
         "неизвестный параметр «options»"},
        {"a parameter after a tab", {"--archive", "postgresql:///k?sslmode=disable%09dbname=postgres", "."},
         ExitUsage, "недопустимое значение параметра «sslmode»"},
        {"a parameter after a space", {"--archive", "postgresql:///k?connect_timeout=5%20dbname=x", "."},
         ExitUsage, "«connect_timeout» в адресе PostgreSQL не число"},
        {"a line break in the database", {"--archive", "postgresql:///k%0Ahost=evil", "."}, ExitUsage,
         "управляющий символ"},
        {"schema for a DBA", {"--archive-schema", "postgresql"}, ExitAllRead, "archived_at     TIMESTAMPTZ NOT NULL"},
        {"schema of an unknown engine", {"--archive-schema=oracle"}, ExitUsage, "база «oracle» неизвестна"},
    };
    for (const auto& c : cases) {
        const TRun run = RunTool(c.Arguments);
        EXPECT_EQ(run.Status, c.Status) << c.Name;
        const std::string& said = c.Status == ExitAllRead ? run.Out : run.Err;
        EXPECT_NE(said.find(c.Says), std::string::npos) << c.Name << ": " << said;
        EXPECT_EQ(said.find("secret"), std::string::npos) << c.Name;
    }
}

QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "results_tool_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

int Rows(const fs::path& database, const std::string& where = "1=1") {
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
        db.setDatabaseName(QString::fromStdString(database.string()));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QString::fromStdString("SELECT COUNT(*) FROM lesson_logs WHERE " + where)) && query.next()) {
                rows = query.value(0).toInt();
            }
        }
    }
    QSqlDatabase::removeDatabase("check");
    return rows;
}

TEST_F(ResultsTool, ArchiveStoresEachLogOnceInAnSqliteFile) {
    App();
    const std::string log = Log("Петров", "Иван", "ИКС-21", Results);
    Write("term1/pc01/Test.exe", log);
    Write("term1/pc02/Test.txt", Log("Сидорова", "Анна", "ИКС-22"));
    Write("term1/pc03/Test.exe", "broken");
    const std::string archive = (Root / "archive.sqlite").string();

    const TRun first = RunTool({"--archive", archive, (Root / "term1").string()});
    EXPECT_EQ(first.Status, ExitSomethingSkipped) << "the broken log was skipped";
    EXPECT_NE(first.Err.find("в архив добавлено журналов: 2, уже были в архиве: 0"), std::string::npos) << first.Err;

    // The same files again, and a copy of one collected elsewhere, add nothing; a new log is added.
    Write("collected/petrov.exe", log);
    Write("term2/pc01/Test.exe", Log("Петров", "Иван", "ИКС-21", {1, 1, 1, 1, 1, 1, 1, 15}));
    const TRun second = RunTool({"--archive=" + archive, (Root / "term1").string(),
                             (Root / "collected/petrov.exe").string(), (Root / "term2").string()});
    EXPECT_NE(second.Err.find("в архив добавлено журналов: 1, уже были в архиве: 3"), std::string::npos)
        << second.Err;
    EXPECT_EQ(Rows(archive), 3);
    EXPECT_EQ(Rows(archive, "surname = 'Петров' AND correct_answers = 15 AND complete = 1"), 1);
    EXPECT_EQ(Rows(archive, "surname = 'Сидорова' AND complete = 0 AND correct_answers IS NULL"), 1);
}

TEST_F(ResultsTool, ArchiveThatIsNoDatabaseIsReportedAndLeftAlone) {
    App();
    Write("pc01/Test.exe", Log("a", "b", "c", Results));
    const std::string notes = "teacher's notes, not a database\n";
    const fs::path target = Write("notes.txt", notes);
    const TRun run = RunTool({"--archive", target.string(), (Root / "pc01").string()});
    EXPECT_EQ(run.Status, ExitSomethingSkipped);
    EXPECT_NE(run.Err.find("ortex-results: таблица архива не проверяется"), std::string::npos) << run.Err;
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), notes);
}

TSitting Sitting(char id, const std::string& registered, const std::string& finished, const std::string& log) {
    return TSitting{std::string(32, id), registered, finished, Sha256Hex(log)};
}

// A lesson directory with its sitting record: a first sitting kept as Test-2.exe and a retake with
// the same numbers in Test.exe, and a classmate's sitting seen first registered, then finished.
class ResultsSittings : public ResultsTool {
protected:
    const std::string Finished = Log("Петров", "Иван", "ИКС-21", Results);
    const std::string Registered = Log("Сидорова", "Анна", "ИКС-22");
    const std::string SidorovaDone = Log("Сидорова", "Анна", "ИКС-22", {1, 1, 1, 1, 1, 1, 1, 15});
    const TSitting First = Sitting('a', "2026-12-14T10:00:00+03:00", "2026-12-14T11:05:59+03:00", Finished);
    const TSitting Retake = Sitting('b', "2026-12-21T09:30:00+03:00", "2026-12-21T10:12:00+03:00", Finished);
    const TSitting Classmate = Sitting('c', "2026-12-21T12:00:00+03:00", "", Registered);

    void Lay(const std::string& dir, const std::vector<std::pair<std::string, std::string>>& logs,
             const std::vector<TSitting>& sittings) {
        for (const auto& [name, bytes] : logs) Write(dir + "/" + name, bytes);
        Write(dir + "/" + SittingsFileName, FormatSittings(sittings));
        // The kept first sitting was written a week before the retake.
        if (fs::exists(Root / dir / "Test-2.exe"))
            fs::last_write_time(Root / dir / "Test-2.exe", fs::file_time_type::clock::now() - std::chrono::hours(24 * 7));
    }
};

TEST_F(ResultsSittings, TheTableShowsEachSittingsTimeAndDuration) {
    Lay("pc01", {{"Test-2.exe", Finished}, {"Test.exe", Finished}}, {First, Retake});
    Lay("pc02", {{"Test.txt", Registered}}, {Classmate});
    Write("pc03/Test.exe", Finished);  // no record: as before
    fs::create_symlink(Root / "pc01" / SittingsFileName, Root / "pc03" / SittingsFileName);
    const TRun run = RunTool({"--csv", Root.string()});
    EXPECT_EQ(run.Status, ExitAllRead) << run.Err;
    const std::string r = Root.string();
    for (const std::string& row : {"полный," + r + "/pc01/Test-2.exe,2026-12-14 11:05,1:05\r\n",
                                  "полный," + r + "/pc01/Test.exe,2026-12-21 10:12,0:42\r\n",
                                  "только регистрация," + r + "/pc02/Test.txt,2026-12-21 12:00,\r\n",
                                  "полный," + r + "/pc03/Test.exe,,\r\n"}) {
        EXPECT_NE(run.Out.find(row), std::string::npos) << row << "\n" << run.Out;
    }
}

TEST_F(ResultsSittings, TheArchiveKeepsEverySittingOnce) {
    App();
    const std::string archive = (Root / "archive.sqlite").string();
    Lay("week1/pc01", {{"Test.exe", Finished}}, {First});
    Lay("week1/pc02", {{"Test.txt", Registered}}, {Classmate});
    const TRun first = RunTool({"--archive", archive, (Root / "week1").string()});
    EXPECT_NE(first.Err.find("добавлено журналов: 2, уже были в архиве: 0, заменено завершёнными сеансами: 0"),
              std::string::npos) << first.Err;
    struct stat info {};
    ASSERT_EQ(stat(archive.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the archive is the teacher's alone";

    // A week later: the first sitting kept beside a retake with the same numbers, the classmate
    // finished, the same week's files again, and a copy of the retake collected without its record.
    const TSitting classmateDone{Classmate.Id, Classmate.Registered, "2026-12-21T12:40:00+03:00", Sha256Hex(SidorovaDone)};
    Lay("week2/pc01", {{"Test-2.exe", Finished}, {"Test.exe", Finished}}, {First, Retake});
    Lay("week2/pc02", {{"Test.exe", SidorovaDone}}, {classmateDone});
    Write("collected/petrov.exe", Finished);
    const TRun second = RunTool({"--archive", archive, (Root / "week1").string(), (Root / "week2").string(),
                                 (Root / "collected/petrov.exe").string()});
    EXPECT_EQ(second.Status, ExitAllRead) << second.Err;
    EXPECT_NE(second.Err.find("добавлено журналов: 1, уже были в архиве: 4, заменено завершёнными сеансами: 1"),
              std::string::npos) << second.Err;
    EXPECT_EQ(Rows(archive), 3);
    EXPECT_EQ(Rows(archive, "surname = 'Петров' AND correct_answers = 13"), 2) << "the retake is a row of its own";
    EXPECT_EQ(Rows(archive, "surname = 'Сидорова'"), 1) << "the registration-only row was replaced";
    EXPECT_EQ(Rows(archive, "surname = 'Сидорова' AND complete = 1 AND correct_answers = 15 AND "
                            "finished_at = '2026-12-21T12:40:00+03:00'"), 1);
    EXPECT_EQ(Rows(archive, "log_key = sitting_id AND archived_at LIKE '____-__-__T__:__:__+__:__'"), 3);
}

// An archive written before sittings (keyed by the content, `complete` a number) keeps its rows.
TEST_F(ResultsSittings, AnArchiveOfTheFormerFormIsKeptAndCarriedOn) {
    App();
    const std::string archive = (Root / "old.sqlite").string();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "old");
        db.setDatabaseName(QString::fromStdString(archive));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(
            "CREATE TABLE lesson_logs (content_sha256 CHAR(64) PRIMARY KEY, surname TEXT NOT NULL,"
            " first_name TEXT NOT NULL, student_group TEXT NOT NULL, complete INTEGER NOT NULL,"
            " attempts_1_1 INTEGER, attempts_1_2 INTEGER, attempts_2_1 INTEGER, attempts_2_2 INTEGER,"
            " attempts_3_1 INTEGER, attempts_3_2 INTEGER, test_starts INTEGER, correct_answers INTEGER,"
            " source_file TEXT NOT NULL, archived_at TEXT NOT NULL)"));
        ASSERT_TRUE(query.exec("INSERT INTO lesson_logs VALUES ('" + QString::fromStdString(Sha256Hex(Finished)) +
                               "', 'Петров', 'Иван', 'ИКС-21', 1, 2, 1, 1, 3, 1, 1, 2, 13, '/old/Test.exe',"
                               " '2026-09-01T10:00:00Z')"));
    }
    QSqlDatabase::removeDatabase("old");
    Write("pc01/Test.exe", Finished);
    Write("pc02/Test.exe", Log("Ли", "Ян", "ИКС", Results));
    const TRun run = RunTool({"--archive", archive, Root.string() + "/pc01", Root.string() + "/pc02"});
    EXPECT_EQ(run.Status, ExitAllRead) << run.Err;
    EXPECT_NE(run.Err.find("добавлено журналов: 1, уже были в архиве: 1"), std::string::npos) << run.Err;
    EXPECT_EQ(Rows(archive, "source_file = '/old/Test.exe' AND complete = 1 AND archived_at = '2026-09-01T10:00:00Z'"), 1);
    EXPECT_EQ(Rows(archive), 2);
}

}  // namespace
}  // namespace ortex
