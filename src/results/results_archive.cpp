// The archive through Qt SQL's SQLite and PostgreSQL drivers: one schema, one insert, no SQL dialects.
#include "results/results_archive.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

#include "platform/text_encoding.h"

namespace ortex {

namespace {

const char* const ConnectionName = "ortex-results-archive";

const char* const CreateTable =
    "CREATE TABLE IF NOT EXISTS lesson_logs ("
    " content_sha256 CHAR(64) PRIMARY KEY,"
    " surname TEXT NOT NULL, first_name TEXT NOT NULL, student_group TEXT NOT NULL,"
    " complete INTEGER NOT NULL,"
    " attempts_1_1 INTEGER, attempts_1_2 INTEGER, attempts_2_1 INTEGER,"
    " attempts_2_2 INTEGER, attempts_3_1 INTEGER, attempts_3_2 INTEGER,"
    " test_starts INTEGER, correct_answers INTEGER,"
    " source_file TEXT NOT NULL, archived_at TEXT NOT NULL)";

const char* const InsertLog =
    "INSERT INTO lesson_logs (content_sha256, surname, first_name, student_group, complete,"
    " attempts_1_1, attempts_1_2, attempts_2_1, attempts_2_2, attempts_3_1, attempts_3_2,"
    " test_starts, correct_answers, source_file, archived_at)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
    " ON CONFLICT (content_sha256) DO NOTHING";

QString Q(const std::string& utf8) { return QString::fromStdString(RepairUtf8(utf8)); }

std::string DriverError(const QSqlError& error) {
    const QString text = error.text().trimmed();
    return text.isEmpty() ? std::string("неизвестная ошибка базы данных") : text.toStdString();
}

TArchiveOutcome Fail(const std::string& text) {
    TArchiveOutcome outcome;
    outcome.Error = text;
    return outcome;
}

TArchiveOutcome Store(QSqlDatabase& db, const std::vector<TScanEntry>& entries) {
    QSqlQuery create(db);
    if (!create.exec(CreateTable)) return Fail("таблица архива не создаётся: " + DriverError(create.lastError()));
    if (!db.transaction()) return Fail("транзакция не начинается: " + DriverError(db.lastError()));

    TArchiveOutcome outcome;
    QSqlQuery insert(db);
    if (!insert.prepare(InsertLog)) {
        db.rollback();
        return Fail("запрос не готовится: " + DriverError(insert.lastError()));
    }
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    for (const TScanEntry& entry : entries) {
        if (!entry.Ok) continue;
        const TLogRecord& r = entry.Record;
        const QByteArray hash =
            QCryptographicHash::hash(QByteArray::fromStdString(entry.Bytes), QCryptographicHash::Sha256).toHex();
        auto number = [&](unsigned value) {
            return r.Complete ? QVariant(static_cast<int>(value)) : QVariant(QMetaType::fromType<int>());
        };
        insert.bindValue(0, QString::fromLatin1(hash));
        insert.bindValue(1, Q(r.Surname));
        insert.bindValue(2, Q(r.FirstName));
        insert.bindValue(3, Q(r.Group));
        insert.bindValue(4, r.Complete ? 1 : 0);
        for (int i = 0; i < 6; ++i) insert.bindValue(5 + i, number(r.QuizAttempts[static_cast<std::size_t>(i)]));
        insert.bindValue(11, number(r.TestAttempts));
        insert.bindValue(12, number(r.CorrectCount));
        insert.bindValue(13, Q(entry.Path));
        insert.bindValue(14, now);
        if (!insert.exec()) {
            const std::string error = DriverError(insert.lastError());
            db.rollback();
            return Fail("журнал «" + RepairUtf8(entry.Path) + "» не записан, архив не изменён: " + error);
        }
        if (insert.numRowsAffected() > 0) {
            ++outcome.Added;
        } else {
            ++outcome.Known;
        }
    }
    if (!db.commit()) {
        const std::string error = DriverError(db.lastError());
        db.rollback();
        return Fail("архив не сохранён: " + error);
    }
    outcome.Ok = true;
    return outcome;
}

}  // namespace

bool IsPgAddress(const std::string& target) {
    return target.rfind("postgresql:", 0) == 0 || target.rfind("postgres:", 0) == 0;
}

bool ParsePgAddress(const std::string& address, TPgAddress& pg, std::string& error) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != "postgresql" && url.scheme() != "postgres")) {
        error = "адрес PostgreSQL не разобран; пример: postgresql://учитель@сервер/кафедра";
        return false;
    }
    const QString PasswordHint = "; укажите его в ~/.pgpass или в файле, названном в PGPASSFILE";
    if (!url.password().isEmpty()) {
        error = ("пароль в адресе не принимается: его видят другие в списке процессов" + PasswordHint).toStdString();
        return false;
    }
    pg = TPgAddress{};
    pg.User = url.userName().toStdString();
    pg.Host = url.host().toStdString();
    pg.Port = url.port(-1);
    pg.Database = url.path().mid(url.path().startsWith('/') ? 1 : 0).toStdString();
    QStringList options;
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (key == "host") {
            pg.Host = value.toStdString();
        } else if (key == "port") {
            bool ok = false;
            pg.Port = value.toInt(&ok);
            if (!ok || pg.Port <= 0 || pg.Port > 65535) {
                error = "порт в адресе PostgreSQL не число от 1 до 65535";
                return false;
            }
        } else if (key == "sslmode" || key == "connect_timeout") {
            if (value.contains(';') || value.contains(' ') || value.contains('\'') || value.contains('\\')) {
                error = ("недопустимое значение параметра «" + key + "» в адресе PostgreSQL").toStdString();
                return false;
            }
            options << key + "=" + value;
        } else if (key == "password") {
            error = ("пароль в адресе не принимается" + PasswordHint).toStdString();
            return false;
        } else {
            error = ("неизвестный параметр «" + key + "» в адресе PostgreSQL; известны host, port, sslmode, "
                     "connect_timeout").toStdString();
            return false;
        }
    }
    pg.Options = options.join(';').toStdString();
    return true;
}

TArchiveOutcome ArchiveLogs(const std::string& target, const std::vector<TScanEntry>& entries) {
    TArchiveOutcome outcome;
    {
        QSqlDatabase db;
        if (IsPgAddress(target)) {
            TPgAddress pg;
            std::string error;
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
        if (!db.isValid()) {
            outcome = Fail(std::string("драйвер базы данных ") + (IsPgAddress(target) ? "PostgreSQL" : "SQLite") +
                           " не установлен");
        } else if (!db.open()) {
            outcome = Fail("архив не открывается: " + DriverError(db.lastError()));
        } else {
            outcome = Store(db, entries);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(ConnectionName);
    return outcome;
}

}  // namespace ortex
