// ortex-results on real files in a temporary directory: the table, the CSV, every skip and the exit status.
#include "results/results_cli.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text_encoding.h"
#include "shell/course_state.h"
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

TRun RunTool(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    TRun run;
    run.Status = RunResults(arguments, out, err);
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
        {"/pc05/loop", "цикл символических ссылок"},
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

TEST_F(ResultsTool, AnUnreadableFileOrDirectoryIsSkipped) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file; the read error is covered through /proc/self/mem";
    Write("locked/Test.exe", Log("a", "b", "c"));
    const fs::path mine = Write("locked2/Test.exe", Log("d", "e", "f"));
    fs::permissions(mine, fs::perms::none);
    fs::permissions(Root / "locked", fs::perms::none);
    const TRun run = RunTool({Root.string()});
    EXPECT_EQ(run.Status, ExitSomethingSkipped);
    EXPECT_NE(run.Err.find("/locked: каталог не читается: нет доступа"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("/locked2/Test.exe: файл не открывается: нет доступа"), std::string::npos) << run.Err;
    fs::permissions(mine, fs::perms::owner_all);
}

TEST_F(ResultsTool, CsvQuotesAsSpreadsheetsReadIt) {
    Write("a/Test.exe", Log("Иванов, мл.", "Пётр \"Петя\"", "=1+2", Results));
    Write("b/Test.txt", Log("Сидорова", "Анна", "ИКС-22"));
    Write("c\nd/Test.exe", Log("x", "y", "z", Results));
    const TRun run = RunTool({"--csv", (Root / "a").string(), (Root / "b").string(), (Root / "c\nd").string()});
    EXPECT_EQ(run.Status, ExitAllRead) << run.Err;
    const std::string r = Root.string();
    const std::string expected =
        "Фамилия,Имя,Группа,Попытки 1.1,Попытки 1.2,Попытки 2.1,Попытки 2.2,Попытки 3.1,Попытки 3.2,"
        "Запуски теста,Верно из 15,Журнал,Файл\r\n"
        "\"Иванов, мл.\",\"Пётр \"\"Петя\"\"\",=1+2,2,1,1,3,1,1,2,13,полный," + r + "/a/Test.exe\r\n"
        "Сидорова,Анна,ИКС-22,,,,,,,,,только регистрация," + r + "/b/Test.txt\r\n"
        "x,y,z,2,1,1,3,1,1,2,13,полный,\"" + r + "/c\nd/Test.exe\"\r\n";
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
    EXPECT_NE(run.Err.find("ortex-results: таблица архива не создаётся"), std::string::npos) << run.Err;
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), notes);
}

}  // namespace
}  // namespace ortex
