// Reading the table lesson_logs of an archive back into rows.
#include "teacher/archive_rows.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "results/results_archive.h"

namespace ortex {

namespace {

// Reads the archived logs of a PostgreSQL database or an SQLite file into rows of the class table.
// ReadArchive chooses the driver by the form of the target, opens a connection under this one name
// and runs SelectLogs; Rows then turns each record into a class row or a skipped entry with its
// reason. Rows reads the columns by position, so the query and its indexes must change together.
const char* const ConnectionName = "ortex-teacher-archive";

// Positions in Rows: 3 is complete, 4 to 9 the attempts, 10 the test starts, 11 the correct
// answers, 12 the source file. The hash as second sort key keeps logs with the same archiving time
// in a fixed order.
const char* const SelectLogs =
    "SELECT surname, first_name, student_group, complete, attempts_1_1, attempts_1_2, attempts_2_1,"
    " attempts_2_2, attempts_3_1, attempts_3_2, test_starts, correct_answers, source_file, content_sha256"
    " FROM lesson_logs ORDER BY archived_at, content_sha256";

std::string DriverError(const QSqlError& error) {
    const QString text = error.text().trimmed();
    return text.isEmpty() ? std::string("неизвестная ошибка базы данных") : text.toStdString();
}

// A number of a complete log as the lesson writes it, or false.
bool Counter(const QVariant& value, unsigned highest, unsigned& out) {
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    // NULL is refused by its own test so that it cannot pass as 0. Negative numbers must go before
    // the cast, which would turn -1 into a huge count. On failure the output is left untouched.
    if (!ok || value.isNull() || n < 0 || n > static_cast<qlonglong>(highest)) return false;
    out = static_cast<unsigned>(n);
    return true;
}

TClassScan Rows(QSqlQuery& query) {
    TClassScan scan;
    int number = 0;
    while (query.next()) {
        // Skipped records count too, so the number in a message is the record's place in the
        // query's order.
        ++number;
        TScanEntry entry;
        entry.Path = query.value(12).toString().toStdString();
        TLogRecord& r = entry.Record;
        r.Surname = query.value(0).toString().toStdString();
        r.FirstName = query.value(1).toString().toStdString();
        r.Group = query.value(2).toString().toStdString();
        r.Complete = query.value(3).toInt() != 0;
        bool ok = true;
        // Only a complete log has its numbers read; otherwise they keep their initial values and
        // cannot get the record refused.
        if (r.Complete) {
            for (int i = 0; i < 6; ++i)
                ok = ok &&
                     Counter(query.value(4 + i), MaxCounter, r.QuizAttempts[static_cast<std::size_t>(i)]);
            ok = ok && Counter(query.value(10), MaxCounter, r.TestAttempts) &&
                 Counter(query.value(11), MaxCorrect, r.CorrectCount);
        }
        if (!ok) {
            entry.Path = "архив, запись " + std::to_string(number) + " (" + entry.Path + ")";
            entry.Reason = "числа записи вне пределов журнала урока";
            scan.Skipped.push_back(std::move(entry));
            continue;
        }
        entry.Ok = true;
        scan.Rows.push_back(MakeClassRow(std::move(entry), std::nullopt));
    }
    return scan;
}

}  // namespace

TArchiveRead ReadArchive(const std::string& target) {
    TArchiveRead read;
    {
        // The handle and the query live in this inner block so that both are gone before
        // removeDatabase, which Qt requires. The early returns come before addDatabase and leave
        // no connection behind.
        QSqlDatabase db;
        if (IsPgAddress(target)) {
            TPgAddress pg;
            if (!ParsePgAddress(target, pg, read.Error)) return read;
            db = QSqlDatabase::addDatabase("QPSQL", ConnectionName);
            db.setUserName(QString::fromStdString(pg.User));
            db.setHostName(QString::fromStdString(pg.Host));
            db.setPort(pg.Port);
            db.setDatabaseName(QString::fromStdString(pg.Database));
            db.setConnectOptions(QString::fromStdString(pg.Options));
        } else {
            const QFileInfo file(QString::fromStdString(target));
            if (!file.isFile()) {
                read.Error = "файла архива нет";
                return read;
            }
            db = QSqlDatabase::addDatabase("QSQLITE", ConnectionName);
            db.setDatabaseName(file.filePath());
            db.setConnectOptions("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000");
        }
        if (!db.isValid()) {
            read.Error = "драйвер базы данных не установлен";
        } else if (!db.open()) {
            read.Error = "архив не открывается: " + DriverError(db.lastError());
        } else {
            QSqlQuery query(db);
            // Must be set before exec; Rows only ever steps forward, so the driver need not keep
            // earlier records.
            query.setForwardOnly(true);
            // SQLite may open a file without looking at its content, so a file of another kind, or
            // one without this table, can show up only here.
            if (!query.exec(SelectLogs)) {
                read.Error = "это не архив журналов урока: " + DriverError(query.lastError());
            } else {
                read.Scan = Rows(query);
                read.Ok = true;
            }
            query.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(ConnectionName);
    return read;
}

}  // namespace ortex
