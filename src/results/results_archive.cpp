// The archive through Qt SQL's SQLite and PostgreSQL drivers: one table, its types named per engine.
#include "results/results_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>
#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/text_encoding.h"
#include "results/log_scan.h"
#include "shell/sitting_record.h"

namespace ortex {

namespace {

// Qt keeps its connections in one list under their names, so ArchiveLogs must add and remove the
// connection under this same name.
const char* const ConnectionName = "ortex-results-archive";

enum class TEngine { PostgreSql, Sqlite };

// The columns after the key, in the order the statements bind them.
const char* const DataColumns =
    "sitting_id, content_sha256, surname, first_name, student_group, complete,"
    " attempts_1_1, attempts_1_2, attempts_2_1, attempts_2_2, attempts_3_1, attempts_3_2,"
    " test_starts, correct_answers, registered_at, finished_at, source_file, archived_at";
// Eighteen names stand in DataColumns, and BindData must bind as many values in the same order.
// Store counts its question marks with this number and also uses it as the position of the key in
// the UPDATE, right after data positions 0 to 17. A new column therefore changes the list, this
// count, CreateTable, BindData and the copy in PrepareTable together.
constexpr int DataColumnCount = 18;

// The name goes into the SQL unquoted, so pass only fixed identifiers. PrepareTable creates either
// the real table or its temporary successor with this text, and ArchiveSchema prints it for an
// administrator. The remark inside the SQL runs to the end of its line, so the "\n" after it must
// stay or it would swallow the next column.
std::string CreateTable(TEngine engine, const std::string& name) {
    const std::string moment = engine == TEngine::PostgreSql ? "TIMESTAMPTZ" : "TEXT";
    return "CREATE TABLE IF NOT EXISTS " + name +
           " (\n"
           "    log_key         VARCHAR(64) PRIMARY KEY,  -- the sitting's id, or the log's SHA-256 without "
           "one\n"
           "    sitting_id      CHAR(32),\n"
           "    content_sha256  CHAR(64) NOT NULL,\n"
           "    surname         TEXT NOT NULL,\n"
           "    first_name      TEXT NOT NULL,\n"
           "    student_group   TEXT NOT NULL,\n"
           "    complete        BOOLEAN NOT NULL,\n"
           "    attempts_1_1    INTEGER,\n"
           "    attempts_1_2    INTEGER,\n"
           "    attempts_2_1    INTEGER,\n"
           "    attempts_2_2    INTEGER,\n"
           "    attempts_3_1    INTEGER,\n"
           "    attempts_3_2    INTEGER,\n"
           "    test_starts     INTEGER,\n"
           "    correct_answers INTEGER,\n"
           "    registered_at   " +
           moment +
           ",\n"
           "    finished_at     " +
           moment +
           ",\n"
           "    source_file     TEXT NOT NULL,\n"
           "    archived_at     " +
           moment +
           " NOT NULL\n"
           ")";
}

// Serves the search by content that Store makes for each log without a sitting. It is not unique,
// because two sittings whose logs hold the same bytes each keep a row of their own.
const char* const CreateIndex =
    "CREATE INDEX IF NOT EXISTS lesson_logs_content ON lesson_logs (content_sha256)";

// Paths and names read from logs may hold any bytes, so they are made well-formed before they
// reach the driver.
QString Q(const std::string& utf8) { return QString::fromStdString(RepairUtf8(utf8)); }

// A driver's message on one line: libpq ends its lines with LF and continues on the next.
std::string DriverError(const QSqlError& error) {
    QStringList lines;
    // Blank lines fall out and the rest are joined: "ERROR: a\n  DETAIL: b\n" becomes "ERROR: a;
    // DETAIL: b".
    for (const QString& line : error.text().split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) lines << trimmed;
    }
    return lines.isEmpty() ? std::string("неизвестная ошибка базы данных")
                           : RepairUtf8(lines.join("; ").toStdString());
}

// Starts from a fresh outcome, so a run that fails halfway does not carry along the counts of rows
// that its rollback has undone.
TArchiveOutcome Fail(const std::string& text) {
    TArchiveOutcome outcome;
    outcome.Error = text;
    return outcome;
}

// False means that the statement itself failed. A statement that runs but yields no row gives true
// with an invalid QVariant, which toBool() reads as false.
bool Scalar(QSqlDatabase& db, const QString& sql, QVariant& value, std::string& error) {
    QSqlQuery query(db);
    if (!query.exec(sql)) {
        error = DriverError(query.lastError());
        return false;
    }
    value = query.next() ? query.value(0) : QVariant();
    return true;
}

// Brings the table to its present form: missing, it is created where the role may; of the form
// before sittings (keyed by the content alone, `complete` a number, times as text), its rows move
// into the present form in one transaction.
std::string PrepareTable(QSqlDatabase& db, TEngine engine) {
    const bool pg = engine == TEngine::PostgreSql;
    QVariant value;
    std::string error;
    // Both forms answer as a truth value: to_regclass gives NULL for a name it cannot find, and
    // the SQLite count is 0 or 1.
    if (!Scalar(db,
                pg ? "SELECT to_regclass('lesson_logs') IS NOT NULL"
                   : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'lesson_logs'",
                value, error)) {
        return "таблица архива не проверяется: " + error;
    }
    QSqlQuery query(db);
    if (!value.toBool()) {
        if (pg) {
            // Asked before trying, so that a role without the right gets advice it can act on
            // instead of the server's refusal. current_schema() is NULL when the search path leads
            // to no schema, and COALESCE turns that into "not allowed".
            if (!Scalar(db, "SELECT COALESCE(has_schema_privilege(current_schema(), 'CREATE'), FALSE)", value,
                        error))
                return "права на схему не проверяются: " + error;
            if (!value.toBool()) {
                return "в базе нет таблицы lesson_logs, а создавать таблицы этой роли не разрешено; "
                       "администратор базы создаёт её по ortex-results --archive-schema postgresql";
            }
        }
        if (!query.exec(QString::fromStdString(CreateTable(engine, "lesson_logs"))) ||
            !query.exec(CreateIndex))
            return "таблица архива не создаётся: " + DriverError(query.lastError());
        return std::string();
    }
    // Fetches no rows but still describes the columns. The column log_key tells the present form,
    // which needs no more work, from the one before sittings.
    if (!query.exec("SELECT * FROM lesson_logs WHERE 1 = 0"))
        return "таблица архива не читается: " + DriverError(query.lastError());
    if (query.record().contains("log_key")) return std::string();

    // The form before sittings.
    const char* const oldData =
        "attempts_1_1, attempts_1_2, attempts_2_1, attempts_2_2, attempts_3_1, attempts_3_2,"
        " test_starts, correct_answers";
    // The SELECT must list its values in the order of log_key and then DataColumns. An old row
    // gets its content hash both as key and as content_sha256, with sitting_id and both sitting
    // times NULL, which is the shape Store gives a log without a sitting. "complete <> 0" turns
    // the old number into a truth value.
    const std::string copy =
        std::string("INSERT INTO lesson_logs_new (log_key, ") + DataColumns +
        ") SELECT content_sha256, NULL, content_sha256, surname, first_name, student_group,"
        " complete <> 0, " +
        oldData + ", NULL, NULL, source_file, " + (pg ? "CAST(archived_at AS TIMESTAMPTZ)" : "archived_at") +
        " FROM lesson_logs";
    // The order matters: the rows are copied while the old table still exists, the drop frees its
    // name for the rename, and the index comes last because it names lesson_logs. Both engines can
    // roll back such changes of tables, so a failure at any step leaves the old table as it was.
    const std::string steps[] = {CreateTable(engine, "lesson_logs_new"), copy, "DROP TABLE lesson_logs",
                                 "ALTER TABLE lesson_logs_new RENAME TO lesson_logs", CreateIndex};
    if (!db.transaction()) return "транзакция не начинается: " + DriverError(db.lastError());
    for (const std::string& step : steps) {
        if (!query.exec(QString::fromStdString(step))) {
            const std::string problem = DriverError(query.lastError());
            db.rollback();
            return "таблица архива прежнего вида не переводится в нынешний (это может её владелец), архив не "
                   "изменён: " +
                   problem;
        }
    }
    if (!db.commit()) {
        // The message is taken before the rollback, which may set an error of its own on the
        // connection.
        const std::string problem = DriverError(db.lastError());
        db.rollback();
        return "таблица архива прежнего вида не переводится в нынешний: " + problem;
    }
    return std::string();
}

// A null that still carries its type is bound as SQL NULL, not as an empty string, which
// PostgreSQL would refuse in a TIMESTAMPTZ column.
QVariant NullText() { return QVariant(QMetaType::fromType<QString>()); }

// Binds the data columns from position `first` on.
void BindData(QSqlQuery& query, int first, const TScanEntry& entry, const std::string& hash,
              const QString& now) {
    const TLogRecord& r = entry.Record;
    // The counts of an incomplete log are stored as NULL, so that "not known" cannot be mistaken
    // for a result of 0.
    auto number = [&](unsigned value) {
        return r.Complete ? QVariant(static_cast<int>(value)) : QVariant(QMetaType::fromType<int>());
    };
    // The INSERT has the key at position 0 and passes 1 here; the UPDATE has it at the end and
    // passes 0. From there on the values follow DataColumns one for one, so QuizAttempts has to
    // supply exactly the six attempts columns.
    int at = first;
    query.bindValue(at++, entry.Sitting ? Q(entry.Sitting->Id) : NullText());
    query.bindValue(at++, QString::fromStdString(hash));
    query.bindValue(at++, Q(r.Surname));
    query.bindValue(at++, Q(r.FirstName));
    query.bindValue(at++, Q(r.Group));
    query.bindValue(at++, r.Complete);
    for (const unsigned attempts : r.QuizAttempts) query.bindValue(at++, number(attempts));
    query.bindValue(at++, number(r.TestAttempts));
    query.bindValue(at++, number(r.CorrectCount));
    query.bindValue(at++, entry.Sitting ? Q(entry.Sitting->Registered) : NullText());
    // A sitting may be registered but not finished; its empty time then becomes NULL.
    query.bindValue(
        at++, entry.Sitting && !entry.Sitting->Finished.empty() ? Q(entry.Sitting->Finished) : NullText());
    query.bindValue(at++, Q(entry.Path));
    query.bindValue(at++, now);
}

// Everything after PrepareTable happens in one transaction: either each log is dealt with and the
// commit succeeds, or the archive keeps the rows it had.
TArchiveOutcome Store(QSqlDatabase& db, TEngine engine, const std::vector<TScanEntry>& entries) {
    if (const std::string problem = PrepareTable(db, engine); !problem.empty()) return Fail(problem);
    if (!db.transaction()) return Fail("транзакция не начинается: " + DriverError(db.lastError()));

    QString marks = "?";
    // One mark for the key and eighteen for the data make nineteen.
    for (int i = 0; i < DataColumnCount; ++i) marks += ", ?";
    QString assignments;
    // Built from the same list as the INSERT, giving "sitting_id = ?, content_sha256 = ?, ...", so
    // that BindData fits both statements.
    for (const QString& column : QString(DataColumns).split(',')) {
        if (!assignments.isEmpty()) assignments += ", ";
        assignments += column.trimmed() + " = ?";
    }
    QSqlQuery known(db), insert(db), replace(db);
    // The INSERT passes over a key that is already there, even one another teacher has just added,
    // and reports no affected row. The UPDATE touches a row only while it is incomplete, so a
    // finished result is not overwritten.
    const bool prepared =
        known.prepare("SELECT 1 FROM lesson_logs WHERE content_sha256 = ?") &&
        insert.prepare(QString("INSERT INTO lesson_logs (log_key, ") + DataColumns + ") VALUES (" + marks +
                       ") ON CONFLICT (log_key) DO NOTHING") &&
        replace.prepare("UPDATE lesson_logs SET " + assignments + " WHERE log_key = ? AND NOT complete");
    if (!prepared) {
        // The && above stops at the first statement that fails, so the one with a valid error is
        // the one to report.
        const QSqlError error =
            !known.lastError().isValid()
                ? (!insert.lastError().isValid() ? replace.lastError() : insert.lastError())
                : known.lastError();
        db.rollback();
        return Fail("запрос не готовится: " + DriverError(error));
    }
    // Taken once, so all rows written by one run carry the same archived_at.
    const QString now = QString::fromStdString(FormatLocalSittingTime(std::time(nullptr)));
    TArchiveOutcome outcome;
    // Ends the whole run at the first failing statement. PostgreSQL would refuse further
    // statements in that transaction anyway.
    auto failed = [&](const TScanEntry& entry, const QSqlQuery& query) {
        const std::string error = DriverError(query.lastError());
        db.rollback();
        return Fail("журнал «" + RepairUtf8(entry.Path) + "» не записан, архив не изменён: " + error);
    };
    // Logs with their sitting first: a copy collected without its record is then recognised by its
    // bytes as the sitting's, whichever order the scan found the two in.
    std::vector<const TScanEntry*> ordered;
    for (const TScanEntry& entry : entries) {
        if (entry.Ok) ordered.push_back(&entry);
    }
    // Stable, so within each of the two groups the logs keep the order of the scan.
    std::stable_partition(ordered.begin(), ordered.end(),
                          [](const TScanEntry* e) { return e->Sitting.has_value(); });
    for (const TScanEntry* each : ordered) {
        const TScanEntry& entry = *each;
        const std::string hash = Sha256Hex(entry.Bytes);
        // The search also sees rows inserted earlier in this run, which is why the order above
        // matters. A log with a sitting skips it, since equal bytes may belong to two different
        // sittings.
        if (!entry.Sitting) {
            known.bindValue(0, QString::fromStdString(hash));
            if (!known.exec()) return failed(entry, known);
            const bool held = known.next();
            // Ends the read before the next write or the commit, as only the first row was asked
            // for.
            known.finish();
            if (held) {
                ++outcome.Known;
                continue;
            }
        }
        const QString key = QString::fromStdString(entry.Sitting ? entry.Sitting->Id : hash);
        insert.bindValue(0, key);
        BindData(insert, 1, entry, hash, now);
        if (!insert.exec()) return failed(entry, insert);
        if (insert.numRowsAffected() > 0) {
            ++outcome.Added;
            continue;
        }
        // Say a sitting was archived right after registration, with complete false. When its
        // finished log arrives under the same id, the INSERT affects 0 rows and the UPDATE 1,
        // counted as Replaced. Archived once more, both affect 0 and the log is counted as Known.
        // Without a sitting the key is the hash of the bytes, so an equal key has nothing newer to
        // offer.
        if (entry.Record.Complete && entry.Sitting) {
            BindData(replace, 0, entry, hash, now);
            replace.bindValue(DataColumnCount, key);
            if (!replace.exec()) return failed(entry, replace);
            if (replace.numRowsAffected() > 0) {
                ++outcome.Replaced;
                continue;
            }
        }
        ++outcome.Known;
    }
    if (!db.commit()) {
        const std::string error = DriverError(db.lastError());
        db.rollback();
        return Fail("архив не сохранён: " + error);
    }
    outcome.Ok = true;
    return outcome;
}

bool HasControl(const QString& text) {
    for (const QChar c : text) {
        // The category adds U+0080..U+009F to the ASCII control characters.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control) return true;
    }
    return false;
}

// Takes ASCII digits only, so no sign, blank or digit of another script passes. The limit on
// length keeps the later toInt() from overflowing.
bool IsDecimal(const QString& text, int maxDigits) {
    if (text.isEmpty() || text.size() > maxDigits) return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    return true;
}

// A new SQLite file is made by us, readable and writable by its owner only; SQLite gives its
// journal the same mode. An existing file keeps its own.
std::string CreatePrivately(const std::string& path) {
    // O_EXCL makes the test and the creation one step, so a file that appears meanwhile is not
    // taken for ours. This must run before the database is opened, or SQLite would create the file
    // with its own default mode. An empty file is a valid empty database to it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return std::string();
    }
    if (errno == EEXIST) return std::string();
    return "файл архива не создаётся: " + SystemReason(errno);
}

}  // namespace

// Looks at the beginning only and is case-sensitive; any other target is a SQLite file name. A
// file whose name starts this way can still be given as "./postgres:x".
bool IsPgAddress(const std::string& target) {
    return target.rfind("postgresql:", 0) == 0 || target.rfind("postgres:", 0) == 0;
}

// On false, `error` holds the message and `pg` may be partly filled, so use `pg` only after true.
bool ParsePgAddress(const std::string& address, TPgAddress& pg, std::string& error) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != "postgresql" && url.scheme() != "postgres")) {
        error = "адрес PostgreSQL не разобран; пример: postgresql://учитель@сервер/кафедра";
        return false;
    }
    const QString PasswordHint = "; укажите его в ~/.pgpass или в файле, названном в PGPASSFILE";
    if (!url.password().isEmpty()) {
        error = ("пароль в адресе не принимается: его видят другие в списке процессов" + PasswordHint)
                    .toStdString();
        return false;
    }
    const QString path = url.path(QUrl::FullyDecoded);
    // The check runs on the decoded parts, so "%0A" is caught as the line feed it stands for.
    if (HasControl(url.userName(QUrl::FullyDecoded)) || HasControl(url.host(QUrl::FullyDecoded)) ||
        HasControl(path)) {
        error = "в адресе PostgreSQL управляющий символ (табуляция, перевод строки): адрес не принят";
        return false;
    }
    pg = TPgAddress{};
    pg.User = url.userName(QUrl::FullyDecoded).toStdString();
    pg.Host = url.host(QUrl::FullyDecoded).toStdString();
    // -1 stands for an address that names no port.
    pg.Port = url.port(-1);
    pg.Database = path.mid(path.startsWith('/') ? 1 : 0).toStdString();
    QStringList options;
    static const QStringList SslModes = {"disable", "allow", "prefer", "require", "verify-ca", "verify-full"};
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (key == "host") {
            if (value.isEmpty() || HasControl(value)) {
                error = "недопустимое значение параметра «host» в адресе PostgreSQL";
                return false;
            }
            pg.Host = value.toStdString();
        } else if (key == "port") {
            bool ok = IsDecimal(value, 5);
            // "70000" passes as five digits and is refused by the range; "100000" is already
            // refused by its length.
            pg.Port = ok ? value.toInt() : -1;
            if (!ok || pg.Port <= 0 || pg.Port > 65535) {
                error = "порт в адресе PostgreSQL не число от 1 до 65535";
                return false;
            }
        } else if (key == "sslmode") {
            // The options are later joined with ";", which is also what Qt splits them at. Each
            // value accepted into the list must therefore be free of ";", as these fixed words and
            // the digits of connect_timeout are.
            if (!SslModes.contains(value)) {
                error = "недопустимое значение параметра «sslmode» в адресе PostgreSQL; известны " +
                        SslModes.join(", ").toStdString();
                return false;
            }
            options << key + "=" + value;
        } else if (key == "connect_timeout") {
            if (!IsDecimal(value, 4)) {
                error = "значение параметра «connect_timeout» в адресе PostgreSQL не число секунд";
                return false;
            }
            options << key + "=" + value;
        } else if (key == "password") {
            error = ("пароль в адресе не принимается" + PasswordHint).toStdString();
            return false;
        } else {
            // An unknown name is an error rather than ignored, so that a mistyped "sslmod=require"
            // does not quietly connect without the wish it expressed.
            error = ("неизвестный параметр «" + key +
                     "» в адресе PostgreSQL; известны host, port, sslmode, "
                     "connect_timeout")
                        .toStdString();
            return false;
        }
    }
    pg.Options = options.join(';').toStdString();
    return true;
}

TArchiveOutcome ArchiveLogs(const std::string& target, const std::vector<TScanEntry>& entries) {
    TArchiveOutcome outcome;
    const TEngine engine = IsPgAddress(target) ? TEngine::PostgreSql : TEngine::Sqlite;
    {
        // Qt wants no QSqlDatabase or QSqlQuery of a connection left when it is removed, so they
        // all live inside this block and removeDatabase comes after it.
        QSqlDatabase db;
        if (engine == TEngine::PostgreSql) {
            TPgAddress pg;
            std::string error;
            // Returning from here is possible because no connection has been added yet. Later
            // failures set `outcome` instead, so that they still reach removeDatabase.
            if (!ParsePgAddress(target, pg, error)) return Fail(error);
            db = QSqlDatabase::addDatabase("QPSQL", ConnectionName);
            db.setUserName(Q(pg.User));
            db.setHostName(Q(pg.Host));
            db.setPort(pg.Port);
            db.setDatabaseName(Q(pg.Database));
            db.setConnectOptions(Q(pg.Options));
        } else {
            db = QSqlDatabase::addDatabase("QSQLITE", ConnectionName);
            db.setDatabaseName(Q(target));
            // Two teachers archiving at once wait for each other instead of failing.
            db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
        }
        // The driver is checked before the file is made, so a missing SQLite driver leaves no
        // empty archive behind.
        if (!db.isValid()) {
            outcome = Fail(std::string("драйвер базы данных ") +
                           (engine == TEngine::PostgreSql ? "PostgreSQL" : "SQLite") + " не установлен");
        } else if (const std::string problem =
                       engine == TEngine::Sqlite ? CreatePrivately(target) : std::string();
                   !problem.empty()) {
            outcome = Fail(problem);
        } else if (!db.open()) {
            outcome = Fail("архив не открывается: " + DriverError(db.lastError()));
        } else {
            QSqlQuery quiet(db);
            // The server's notices (in its own language) are no news for the teacher.
            if (engine == TEngine::PostgreSql && !quiet.exec("SET client_min_messages TO warning")) {
                outcome = Fail("сеанс базы данных не настраивается: " + DriverError(quiet.lastError()));
            } else {
                outcome = Store(db, engine, entries);
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(ConnectionName);
    return outcome;
}

// The engine names are matched exactly, and any other gives an empty string. The text comes from
// the same CreateTable and CreateIndex as PrepareTable uses, so a table an administrator creates
// from it has the log_key column and is accepted as it is, without the right to create tables.
std::string ArchiveSchema(const std::string& engine) {
    TEngine which;
    if (engine == "postgresql") {
        which = TEngine::PostgreSql;
    } else if (engine == "sqlite") {
        which = TEngine::Sqlite;
    } else {
        return std::string();
    }
    std::string text = "-- ortex-results archive: the table lesson_logs\n" +
                       CreateTable(which, "lesson_logs") + ";\n" + CreateIndex + ";\n";
    // The GRANT is itself an SQL comment, so running the script gives no rights until the line is
    // uncommented with the real role. SELECT serves the search by content, INSERT the new rows and
    // UPDATE the replacement.
    if (which == TEngine::PostgreSql) {
        text +=
            "-- a teacher's role needs no more than this (UPDATE: a finished sitting replaces its\n"
            "-- registration-only row):\n"
            "-- GRANT SELECT, INSERT, UPDATE ON lesson_logs TO teacher;\n";
    }
    return text;
}

}  // namespace ortex
