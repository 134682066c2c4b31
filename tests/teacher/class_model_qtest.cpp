// The class table through Qt's views, offscreen: sort, filters, the merge of a rescan, the window's summary
// and CSV.
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <sstream>

#include "class_share.h"
#include "results/results_cli.h"
#include "teacher/class_model.h"
#include "teacher/teacher_window.h"

using namespace ortex;

class TClassModelTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir FShare;
    std::filesystem::path Root() const { return FShare.path().toStdString(); }

    static QStringList Column(const QAbstractItemModel& model, int column) {
        QStringList texts;
        for (int r = 0; r < model.rowCount(); ++r) texts << model.index(r, column).data().toString();
        return texts;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(FShare.isValid());
        WriteClassShare(Root());
    }

    void sortsEveryKindOfColumn_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("surnames");
        // Алексеева has only registered: her empty numbers and times come before every number; the
        // copy without its record has no times. Equal keys keep the order the logs were found in.
        QTest::newRow("surname, in the alphabet's order")
            << int(ccSurname)
            << QStringList{"Алексеева", "Волков", "Волков", "Кузнецов", "Петров", "Сидорова"};
        QTest::newRow("right answers as numbers")
            << int(ccCorrect)
            << QStringList{"Алексеева", "Волков", "Волков", "Сидорова", "Петров", "Кузнецов"};
        QTest::newRow("duration in time, not as text")
            << int(ccDuration)
            << QStringList{"Волков", "Алексеева", "Кузнецов", "Петров", "Волков", "Сидорова"};
        QTest::newRow("status from registration to passed")
            << int(ccStatus)
            << QStringList{"Алексеева", "Волков", "Сидорова", "Волков", "Петров", "Кузнецов"};
    }
    void sortsEveryKindOfColumn() {
        QFETCH(int, column);
        QFETCH(QStringList, surnames);
        TClassModel model;
        model.SetRows(ScanClass({Root().string()}).Rows);
        TClassFilter filter(&model);
        filter.sort(column, Qt::AscendingOrder);
        QCOMPARE(Column(filter, ccSurname), surnames);
        filter.sort(column, Qt::DescendingOrder);
        std::reverse(surnames.begin(), surnames.end());
        if (column == ccSurname) QCOMPARE(Column(filter, ccSurname), surnames);
        QCOMPARE(Column(filter, ccSurname).first(), surnames.first());
    }

    void filtersCombineAndTheSearchIgnoresCase() {
        TClassModel model;
        model.SetRows(ScanClass({Root().string()}).Rows);
        TClassFilter filter(&model);
        filter.sort(ccSurname);
        QCOMPARE(model.Groups(), (QStringList{"ИКС-21", "ИКС-22"}));
        filter.SetGroup("ИКС-22");
        QCOMPARE(Column(filter, ccSurname), (QStringList{"Алексеева", "Волков", "Волков", "Кузнецов"}));
        filter.SetStatus(TSittingStatus::TestFailed);
        QCOMPARE(Column(filter, ccSurname), (QStringList{"Волков", "Волков"}));
        filter.SetGroup({});
        filter.SetStatus(std::nullopt);
        filter.SetSearch("  пЕтРо ");
        QCOMPARE(Column(filter, ccSurname), QStringList{"Петров"});
        filter.SetSearch("олег");
        QCOMPARE(Column(filter, ccFirstName), QStringList{"Олег"});
        filter.SetSearch("артем");  // ё typed as е
        QCOMPARE(Column(filter, ccFirstName), (QStringList{"Артём", "Артём"}));
        filter.SetSearch("волков   артём");
        QCOMPARE(filter.rowCount(), 2);
        filter.SetSearch("ИКС");
        QCOMPARE(filter.rowCount(), 0);  // the search is by name, not group
        filter.SetSearch({});
        const TClassSummary shown = Summarize(filter.ShownRows());
        QCOMPARE(shown.Registered, 6);
        QCOMPARE(shown.Passed, 2);
    }

    // A rescan changes, adds and removes rows; the selected student, the sort and the filter stay,
    // also when her registration's "Test.txt" has become the complete "Test.exe".
    void aRescanKeepsSortFilterAndSelection() {
        QTemporaryDir dir;
        const std::filesystem::path root = dir.path().toStdString();
        using A = std::array<uint8_t, 6>;
        WriteSitting(root / "a", {"Борисов", "Пётр", "Г-1", A{1, 1, 1, 1, 1, 1}, 1, 10});
        WriteSitting(root / "b", {"Дмитриев", "Лев", "Г-1", std::nullopt});
        WriteSitting(root / "c", {"Ершова", "Ива", "Г-1", std::nullopt});
        WriteSitting(root / "d", {"Жуков", "Ян", "Г-2", A{1, 1, 1, 1, 1, 1}, 1, 14});
        TClassModel model;
        model.SetRows(ScanClass({root.string()}).Rows);
        TClassFilter filter(&model);
        filter.SetGroup("Г-1");
        filter.sort(ccSurname, Qt::DescendingOrder);
        QItemSelectionModel selection(&filter);
        const int ershova = Column(filter, ccSurname).indexOf("Ершова");
        selection.select(filter.index(ershova, 0),
                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

        std::filesystem::remove(root / "a/Test.exe");
        WriteSitting(root / "b", {"Дмитриев", "Лев", "Г-1", std::nullopt});  // a second registration
        FinishSitting(root / "c", A{2, 1, 1, 1, 1, 1}, 2, 15);
        WriteSitting(root / "e", {"Антонов", "Ян", "Г-1", A{1, 1, 1, 1, 1, 1}, 1, 3});
        model.SetRows(ScanClass({root.string()}).Rows);

        QCOMPARE(Column(filter, ccSurname), (QStringList{"Ершова", "Дмитриев", "Антонов"}));
        QCOMPARE(Column(filter, ccCorrect).first(), QString("15"));
        const QModelIndexList selected = selection.selectedRows(ccSurname);
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().data().toString(), QString("Ершова"));
    }

    // The window on the share: the table, the list of files that are not logs, the summary of the
    // rows in view as the search is typed, and the CSV the tool writes for the same logs.
    void theWindowShowsTheShareAndWritesTheToolsCsv() {
        TTeacherWindow window;
        window.show();
        window.Open({FShare.path()});
        auto* table = window.findChild<QTableView*>("ClassTable");
        QVERIFY(table);
        QCOMPARE(table->model()->rowCount(), 6);
        auto* skipped = window.findChild<QTreeWidget*>("Skipped");
        QCOMPARE(skipped->topLevelItemCount(), 1);
        QVERIFY(skipped->topLevelItem(0)->text(0).endsWith("pc05/Test.exe"));
        QVERIFY(!skipped->topLevelItem(0)->text(1).isEmpty());

        auto* search = window.findChild<QLineEdit*>("Search");
        for (const QChar c : QString("вол"))
            QTest::sendKeyEvent(QTest::Click, search, Qt::Key_unknown, c, Qt::NoModifier);
        QTRY_COMPARE(window.Summary()->Summary().Registered, 2);
        QCOMPARE(window.Summary()->Summary().RightAnswers[9], 2);
        search->clear();
        QTRY_COMPARE(window.Summary()->Summary().Registered, 6);
        auto* status = window.findChild<QComboBox*>("StatusFilter");
        status->setCurrentIndex(status->findText("тест сдан"));
        QTRY_COMPARE(window.Summary()->Summary().Registered, 2);
        QCOMPARE(window.Summary()->Summary().Passed, 2);
        status->setCurrentIndex(0);

        // Sorted by file, the rows come in the tool's order: the same bytes.
        table->sortByColumn(ccFile, Qt::AscendingOrder);
        const QString csv = QDir(FShare.path()).filePath("../teacher-table.csv");
        QVERIFY(window.SaveCsvTo(csv));
        QFile written(csv);
        QVERIFY(written.open(QIODevice::ReadOnly));
        std::ostringstream out, err;
        RunResults({"--csv", Root().string()}, out, err);
        QCOMPARE(written.readAll().toStdString(), out.str());
        written.remove();
    }

    // «В архив» stores the rows in view once and says how many were new and how many known; a
    // target that is not an archive is an error box and changes nothing. The archive opened
    // shows its logs and is only read.
    void archivesTheRowsInViewOnce() {
        TTeacherWindow window;
        window.Open({FShare.path()});
        window.Filter().SetGroup("ИКС-21");
        QTemporaryDir dir;
        const QString archive = dir.filePath("archive.sqlite");
        QStringList said;
        auto answer = [&] {
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (box == nullptr) return;
                said << box->text();
                box->accept();
            });
        };
        answer();
        QVERIFY(window.ArchiveTo(archive));
        answer();
        window.Filter().SetGroup({});
        QVERIFY(window.ArchiveTo(archive));
        QCOMPARE(said, (QStringList{"В архив добавлено журналов: 2, уже были в архиве: 0.",
                                    // the copy in collected/ has the bytes of pc04's log
                                    "В архив добавлено журналов: 3, уже были в архиве: 3."}));
        QFile notArchive(dir.filePath("notes.sqlite"));
        QVERIFY(notArchive.open(QIODevice::WriteOnly));
        notArchive.write("not a database at all, just some text that is long enough to be read");
        notArchive.close();
        answer();
        QVERIFY(!window.ArchiveTo(notArchive.fileName()));
        QVERIFY(said.last().startsWith("Архив не записан"));
        QVERIFY(notArchive.open(QIODevice::ReadOnly));
        QVERIFY(notArchive.readAll().startsWith("not a database"));
        notArchive.close();

        // The archive read back: its five different logs, read-only; what cannot be read leaves
        // the table as it was, and a mistyped name is never created.
        const QByteArray stored = [&] {
            QFile f(archive);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        QVERIFY(window.OpenArchive(archive));
        auto* table = window.findChild<QTableView*>("ClassTable");
        QCOMPARE(table->model()->rowCount(), 5);
        QCOMPARE(window.Summary()->Summary().Passed, 2);
        answer();
        QVERIFY(!window.ArchiveTo(archive));
        QVERIFY(said.last().contains("уже в архиве"));
        for (const QString& bad : {notArchive.fileName(), dir.filePath("missing.sqlite")}) {
            answer();
            QVERIFY(!window.OpenArchive(bad));
            QVERIFY(said.last().startsWith("Архив «"));
            QCOMPARE(table->model()->rowCount(), 5);
        }
        QVERIFY(!QFile::exists(dir.filePath("missing.sqlite")));
        QFile after(archive);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), stored);
        after.close();

        // A record whose numbers no lesson writes is listed with the files that are not logs.
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "damage");
            db.setDatabaseName(archive);
            QVERIFY(db.open());
            QVERIFY(
                QSqlQuery(db).exec("UPDATE lesson_logs SET correct_answers = 99 WHERE surname = 'Петров'"));
            db.close();
        }
        QSqlDatabase::removeDatabase("damage");
        window.Rescan();
        QCOMPARE(table->model()->rowCount(), 4);
        auto* skipped = window.findChild<QTreeWidget*>("Skipped");
        QCOMPARE(skipped->topLevelItemCount(), 1);
        QCOMPARE(skipped->topLevelItem(0)->text(1), QString("числа записи вне пределов журнала урока"));
    }
};

QTEST_MAIN(TClassModelTest)
#include "class_model_qtest.moc"
