// Option handling and the exit status of ortex-results.
#include "results/results_cli.h"

#include "results/log_scan.h"
#include "results/results_archive.h"
#include "results/results_output.h"

#ifndef ORTEX_VERSION
#define ORTEX_VERSION "0"
#endif

namespace ortex {

namespace {

const char* const Program = "ortex-results";

const char* const HelpText =
    "Использование: ortex-results [ПАРАМЕТРЫ] ФАЙЛ_ИЛИ_КАТАЛОГ...\n"
    "Сводит в таблицу журналы урока «Изучение гибкого мультиплексора».\n"
    "\n"
    "Файл читается как журнал при любом имени; в каталогах (со всеми вложенными)\n"
    "ищутся журналы Test.exe, Test.txt и Test-N.exe.\n"
    "\n"
    "Параметры:\n"
    "  --csv               таблица в формате CSV (UTF-8, строка заголовков, одна строка на журнал)\n"
    "  --archive АРХИВ     добавить прочитанные журналы в архив: файл SQLite или адрес\n"
    "                      postgresql://[пользователь@][сервер][:порт]/[база]; пароль — в ~/.pgpass\n"
    "                      или в файле PGPASSFILE, не в адресе. Журнал, уже бывший в архиве,\n"
    "                      второй раз не добавляется\n"
    "  -h, --help          показать эту справку и выйти\n"
    "  -V, --version       показать версию и выйти\n"
    "  --                  дальше только файлы и каталоги\n"
    "\n"
    "Столбцы: фамилия, имя, группа, попытки на шести страницах проверочных вопросов\n"
    "(раздел.страница), запуски теста, верные ответы из 15, журнал полный или только\n"
    "регистрация, файл.\n"
    "\n"
    "Код выхода: 0 — все журналы прочитаны, 1 — что-то пропущено (причина названа)\n"
    "или архив не записан, 2 — ошибка в командной строке.\n";

int Usage(std::ostream& err, const std::string& problem) {
    err << Program << ": " << Printable(problem) << "\n"
        << "Справка: " << Program << " --help\n";
    return ExitUsage;
}

}  // namespace

int RunResults(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    bool csv = false;
    bool archive = false;
    std::string archiveTarget;
    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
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
        } else if (arg == "--archive" || arg.rfind("--archive=", 0) == 0) {
            if (arg == "--archive") {
                if (i + 1 >= arguments.size()) return Usage(err, "у --archive не указан архив");
                archiveTarget = arguments[++i];
            } else {
                archiveTarget = arg.substr(10);
            }
            if (archiveTarget.empty()) return Usage(err, "у --archive не указан архив");
            archive = true;
        } else {
            return Usage(err, "неизвестный параметр «" + arg + "»");
        }
    }
    if (paths.empty()) return Usage(err, "не указаны файлы или каталоги с журналами");
    if (archive && IsPgAddress(archiveTarget)) {
        TPgAddress pg;
        std::string problem;
        if (!ParsePgAddress(archiveTarget, pg, problem)) return Usage(err, problem);
    }

    const std::vector<TScanEntry> entries = ScanLogs(paths);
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
        WriteTable(out, entries);
    }
    out.flush();

    if (archive) {
        const TArchiveOutcome outcome = ArchiveLogs(archiveTarget, entries);
        if (outcome.Ok) {
            err << Program << ": в архив добавлено журналов: " << outcome.Added
                << ", уже были в архиве: " << outcome.Known << "\n";
        } else {
            err << Program << ": " << Printable(outcome.Error) << "\n";
            status = ExitSomethingSkipped;
        }
    }
    return status;
}

}  // namespace ortex
