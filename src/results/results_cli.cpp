// Option handling and the exit status of ortex-results.
#include "results/results_cli.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

#include "results/log_scan.h"
#include "results/results_archive.h"
#include "results/results_output.h"

#ifndef ORTEX_VERSION
// Used when the build defines no version of its own; `--version` then prints "ortex-results 0".
#define ORTEX_VERSION "0"
#endif

namespace ortex {

namespace {

const char* const Program = "ortex-results";

// Adjacent literals join into one string that `--help` prints whole. The options, exit codes and
// columns are written out by hand, so a change to the parser, the Exit constants or ResultColumns
// needs the same change here.
const char* const HelpText =
    "Использование: ortex-results [ПАРАМЕТРЫ] ФАЙЛ_ИЛИ_КАТАЛОГ...\n"
    "Сводит в таблицу журналы урока «Изучение гибкого мультиплексора».\n"
    "\n"
    "Файл читается как журнал при любом имени; в каталогах (со всеми вложенными)\n"
    "ищутся журналы Test.exe, Test.txt и Test-N.exe.\n"
    "\n"
    "Символические ссылки на каталоги внутри названных каталогов не просматриваются\n"
    "(о каждой сказано); каталог с именем пользователя, принадлежащий другому, тоже.\n"
    "\n"
    "Параметры:\n"
    "  --csv               таблица в формате CSV (UTF-8, строка заголовков, одна строка на журнал);\n"
    "                      ячейка, начинающаяся с =, +, - или @, пишется с апострофом впереди,\n"
    "                      чтобы электронная таблица показала её как текст\n"
    "  --follow            входить и в каталоги по символическим ссылкам\n"
    "  --archive АРХИВ     добавить прочитанные журналы в архив: файл SQLite или адрес\n"
    "                      postgresql://[пользователь@][сервер][:порт]/[база]; пароль — в ~/.pgpass\n"
    "                      или в файле PGPASSFILE, не в адресе. Журнал, уже бывший в архиве,\n"
    "                      второй раз не добавляется; завершённый сеанс заменяет свою строку\n"
    "                      «только регистрация»\n"
    "  --archive-schema postgresql|sqlite\n"
    "                      напечатать таблицу архива для администратора базы и выйти\n"
    "  -h, --help          показать эту справку и выйти\n"
    "  -V, --version       показать версию и выйти\n"
    "  --                  дальше только файлы и каталоги\n"
    "\n"
    "Столбцы: фамилия, имя, группа, попытки на шести страницах проверочных вопросов\n"
    "(раздел.страница), запуски теста, верные ответы из 15, журнал полный или только\n"
    "регистрация, файл, дата и время сеанса (окончания, иначе регистрации) и его\n"
    "длительность (ч:мм) — по записи сеансов .ortex-sittings рядом с журналом.\n"
    "\n"
    "Код выхода: 0 — все журналы прочитаны, 1 — что-то пропущено (причина названа)\n"
    "или архив не записан, 2 — ошибка в командной строке.\n";

// Returns the status as well as printing, so the parser can leave with `return Usage(...)`. The
// problem may quote an argument as typed, so Printable turns its control characters into "?"
// before they reach the terminal.
int Usage(std::ostream& err, const std::string& problem) {
    err << Program << ": " << Printable(problem) << "\n"
        << "Справка: " << Program << " --help\n";
    return ExitUsage;
}

}  // namespace

// Parses all arguments first, then scans, prints the table and archives last, so a usage error
// leaves no table behind. Arguments act in order: `--help` ends the run when it is reached, but an
// unknown option before it wins with status 2.
int RunResults(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
               std::size_t tableWidth) {
    bool csv = false;
    TScanOptions scan;
    bool archive = false;
    std::string archiveTarget;
    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // An empty argument and a lone "-" count as paths, and after "--" so does everything else:
        // `-- --csv` names a file "--csv".
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            paths.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            out << HelpText;
            return ExitAllRead;
        } else if (arg == "-V" || arg == "--version") {
            out << Program << " " << ORTEX_VERSION << "\n";
            return ExitAllRead;
        } else if (arg == "--csv") {
            csv = true;
        } else if (arg == "--follow") {
            scan.FollowLinks = true;
        } else if (arg == "--archive-schema" || arg.rfind("--archive-schema=", 0) == 0) {
            std::string engine;
            if (arg == "--archive-schema") {
                if (i + 1 >= arguments.size()) return Usage(err, "у --archive-schema не указана база: postgresql или sqlite");
                // Advancing `i` here consumes the value, so the loop does not read it again as an
                // option or path.
                engine = arguments[++i];
            } else {
                // 17 is the length of "--archive-schema=", so "--archive-schema=sqlite" leaves
                // "sqlite".
                engine = arg.substr(17);
            }
            const std::string schema = ArchiveSchema(engine);
            if (schema.empty()) return Usage(err, "база «" + engine + "» неизвестна; известны postgresql и sqlite");
            out << schema;
            return ExitAllRead;
        } else if (arg == "--archive" || arg.rfind("--archive=", 0) == 0) {
            if (arg == "--archive") {
                if (i + 1 >= arguments.size()) return Usage(err, "у --archive не указан архив");
                archiveTarget = arguments[++i];
            } else {
                // 10 is the length of "--archive=". When the option is repeated, the last target
                // stays.
                archiveTarget = arg.substr(10);
            }
            // Catches both `--archive=` and `--archive ""`.
            if (archiveTarget.empty()) return Usage(err, "у --archive не указан архив");
            archive = true;
        } else {
            return Usage(err, "неизвестный параметр «" + arg + "»");
        }
    }
    if (paths.empty()) return Usage(err, "не указаны файлы или каталоги с журналами");
    // A malformed server address is reported before the scan, as a usage error with status 2. The
    // parsed parts are dropped; ArchiveLogs gets the address text itself.
    if (archive && IsPgAddress(archiveTarget)) {
        TPgAddress pg;
        std::string problem;
        if (!ParsePgAddress(archiveTarget, pg, problem)) return Usage(err, problem);
    }

    const std::vector<TScanEntry> entries = ScanLogs(paths, scan);
    // Moves only from 0 to 1, for a skipped entry or a failed archive. A scan that finds no logs
    // prints a message but leaves 0.
    int status = ExitAllRead;
    for (const TScanEntry& entry : entries) {
        if (entry.Ok) continue;
        err << Program << ": " << Printable(entry.Path) << ": " << entry.Reason << ", пропущен\n";
        status = ExitSomethingSkipped;
    }
    // An empty table alone would not tell a wrong directory from a class without logs.
    if (entries.empty()) err << Program << ": журналы не найдены (ищутся Test.exe, Test.txt и Test-N.exe)\n";
    if (csv) {
        WriteCsv(out, entries);
    } else {
        WriteTable(out, entries, tableWidth);
    }
    // Pushes the table out before the archive work begins, so it does not wait for a database and
    // comes ahead of the summary.
    out.flush();

    if (archive) {
        // Gets the whole list, skipped entries included; ArchiveLogs adds just the Ok ones.
        const TArchiveOutcome outcome = ArchiveLogs(archiveTarget, entries);
        if (outcome.Ok) {
            err << Program << ": в архив добавлено журналов: " << outcome.Added
                << ", уже были в архиве: " << outcome.Known
                << ", заменено завершёнными сеансами: " << outcome.Replaced << "\n";
        } else {
            err << Program << ": " << Printable(outcome.Error) << "\n";
            // The table is already written by now, so the status alone tells a script that the
            // archive failed, even when every log was read.
            status = ExitSomethingSkipped;
        }
    }
    return status;
}

std::size_t TerminalWidth(int fd) {
    if (::isatty(fd) != 1) return 0;
    winsize size {};
    // A terminal may report zero columns; that counts as unknown and falls through to COLUMNS.
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    if (const char* columns = std::getenv("COLUMNS")) {
        char* end = nullptr;
        const long value = std::strtol(columns, &end, 10);
        // The whole value must be a number from 1 to 9999: "120" gives 120, while "", "120x" and
        // "0" fall back to 80. An overflowing value is clamped by strtol and fails the upper
        // bound. Zero must not pass, since WriteTable takes it as no limit.
        if (end != columns && *end == '\0' && value > 0 && value < 10000) return static_cast<std::size_t>(value);
    }
    return 80;
}

}  // namespace ortex
