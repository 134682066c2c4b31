// The teacher's window offscreen: what a screen reader reads, the column widths and window size it
// keeps, logs dropped on it, and the desktop's font size followed.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMimeData>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "class_share.h"
#include "teacher/teacher_window.h"

using namespace ortex;

// Drives TTeacherWindow without a desktop: each test opens a window on logs in a temporary
// directory, finds its widgets by object name and compares what they show. The tests that only
// read logs use the one share written in initTestCase, while those that add or remove logs write
// their own, so the row counts of the others hold. Settings go to a temporary directory too, and
// through them one window's layout reaches the next.
class TTeacherWindowTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir FShare;
    QTemporaryDir FSettings;

private slots:
    // Qt Test runs this once, before the first test. The names and the path have to be set before
    // a window is made, since a default QSettings takes its location from them; otherwise the
    // tests would read and write the user's own settings.
    void initTestCase() {
        QCoreApplication::setOrganizationName("ortex");
        QCoreApplication::setApplicationName("ortex-teacher-test");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FSettings.path());
        WriteClassShare(FShare.path().toStdString());
    }

    void aScreenReaderReadsCellsHeadersAndTheSummary() {
        TTeacherWindow window;
        window.show();
        window.Open({FShare.path()});
        QApplication::processEvents();
        auto* table = window.findChild<QTableView*>("ClassTable");
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(table);
        QVERIFY(access && access->tableInterface());
        QAccessibleTableInterface* cells = access->tableInterface();
        // Five sittings, two of them in pc03, and the copy in collected; the damaged file in pc05
        // is no row.
        QCOMPARE(cells->rowCount(), 6);
        QAccessibleInterface* first = cells->cellAt(0, ccSurname);
        QVERIFY(first);
        QCOMPARE(first->text(QAccessible::Name), QString("Алексеева"));
        QAccessibleInterface* status = cells->cellAt(0, ccStatus);
        QCOMPARE(status->text(QAccessible::Name), QString("только регистрация"));
        QStringList headers;
        // The table's accessible children hold cells as well as headers, so headers are picked by
        // role. They come in column order, which lets the column constants index the list.
        for (int i = 0; i < access->childCount(); ++i) {
            QAccessibleInterface* child = access->child(i);
            if (child && child->role() == QAccessible::ColumnHeader)
                headers << child->text(QAccessible::Name);
        }
        QCOMPARE(headers.size(), int(ClassColumnCount));
        QCOMPARE(headers[ccStatus], QString("Итог"));
        QCOMPARE(headers[ccCorrect], QString("Верно из 15"));

        auto* counts = window.findChild<QWidget*>("SummaryCounts");
        QVERIFY(QAccessible::queryAccessibleInterface(counts)
                    ->text(QAccessible::Name)
                    .contains("Зарегистрировались: 6"));
        auto* answers = window.findChild<QWidget*>("AnswersChart");
        const QString bars = QAccessible::queryAccessibleInterface(answers)->text(QAccessible::Description);
        // Петров and Кузнецов have 15, Волков and the copy of his log 9. The pupil who only
        // registered must not appear as a zero.
        QVERIFY2(bars.contains("15: 2") && bars.contains("9: 2") && bars.contains("0: 0"), qPrintable(bars));
        auto* attempts = window.findChild<QWidget*>("SummaryAttempts");
        QVERIFY(QAccessible::queryAccessibleInterface(attempts)
                    ->text(QAccessible::Name)
                    .contains("«Описание блоков»"));
    }

    // The widths the teacher gave the columns survive a rescan and the next start, as does the size.
    void keepsColumnWidthsAndWindowSize() {
        QTemporaryDir share;
        WriteClassShare(share.path().toStdString());
        {
            TTeacherWindow window;
            window.resize(900, 600);
            window.show();
            window.Open({share.path()});
            auto* header = window.findChild<QTableView*>("ClassTable")->horizontalHeader();
            header->resizeSection(ccSurname, 333);
            header->resizeSection(ccFile, 77);
            // A surname wider than the column: if the rescan fitted columns to their contents
            // again, the 333 set above would be lost.
            WriteSitting(std::filesystem::path(share.path().toStdString()) / "pc09",
                         {"Оченьдлиннаяфамилиядляширокогостолбца", "Ян", "ИКС-21", std::nullopt});
            window.Rescan();
            QCOMPARE(window.Model().rowCount(), 7);
            QCOMPARE(header->sectionSize(ccSurname), 333);
            QCOMPARE(header->sectionSize(ccFile), 77);
            window.close();
        }
        // The first window is closed and destroyed by now, so the widths and size can reach this
        // one only through what was saved.
        TTeacherWindow again;
        again.show();
        again.Open({share.path()});
        auto* header = again.findChild<QTableView*>("ClassTable")->horizontalHeader();
        QCOMPARE(header->sectionSize(ccSurname), 333);
        QCOMPARE(header->sectionSize(ccFile), 77);
        QCOMPARE(again.size(), QSize(900, 600));
        // Keeps the odd widths and size from the windows of later tests.
        QSettings().clear();
    }

    // A chosen group stays chosen while none of its logs is there, so that following the class
    // never drops the teacher's filter.
    void theGroupChosenOutlivesItsRows() {
        QTemporaryDir share;
        const std::filesystem::path root = share.path().toStdString();
        WriteClassShare(root);
        TTeacherWindow window;
        window.Open({share.path()});
        auto* group = window.findChild<QComboBox*>("GroupFilter");
        // findText needs the group in the list already, so the share is opened first. Петров and
        // Сидорова make the two rows.
        group->setCurrentIndex(group->findText("ИКС-21"));
        QCOMPARE(window.Filter().rowCount(), 2);
        std::filesystem::remove_all(root / "pc01");
        std::filesystem::remove_all(root / "pc02");
        window.Rescan();
        // No row carries the group any more, so a list rebuilt from the rows alone would lose the
        // choice and show everyone.
        QCOMPARE(group->currentText(), QString("ИКС-21"));
        QCOMPARE(window.Filter().rowCount(), 0);
        WriteSitting(root / "pc07", {"Орлова", "Ия", "ИКС-21", std::nullopt});
        window.Rescan();
        QCOMPARE(group->currentText(), QString("ИКС-21"));
        // Only the new pupil passes the filter, though the group was not chosen again.
        QCOMPARE(window.Filter().rowCount(), 1);
    }

    void opensLogsDroppedOnIt() {
        TTeacherWindow window;
        window.show();
        QMimeData data;
        // A log, a lesson directory and a web address. The first two become sources with one log
        // each; the address is left out, as it names no local file.
        data.setUrls({QUrl::fromLocalFile(FShare.filePath("pc01/Test.exe")),
                      QUrl::fromLocalFile(FShare.filePath("pc02")), QUrl("https://example.org/Test.exe")});
        // The events are sent by hand, as no real drag takes place. They hold a pointer to the
        // data, which must outlive both.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &drop);
        QCOMPARE(window.Model().rowCount(), 2);
        QCOMPARE(window.Sources().size(), 2);
    }

    void rowsFollowTheDesktopsFontSize() {
        TTeacherWindow window;
        window.show();
        window.Open({FShare.path()});
        auto* table = window.findChild<QTableView*>("ClassTable");
        const int before = table->rowHeight(0);
        QFont big = QApplication::font();
        // The application's font stays doubled afterwards. Qt Test runs the slots in declaration
        // order, so a test added below this one would start with the large font.
        big.setPointSizeF(big.pointSizeF() * 2);
        QApplication::setFont(big);
        QApplication::processEvents();
        // Doubling the font adds about half the new text height to a line; asking for a third
        // leaves room for rounding and padding. With a new height of 30 pixels, the row must grow
        // by at least 10.
        QVERIFY2(table->rowHeight(0) >= before + QFontMetrics(big).height() / 3,
                 qPrintable(QString("%1 -> %2").arg(before).arg(table->rowHeight(0))));
    }
};

// Supplies main and the application object the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TTeacherWindowTest)
#include "teacher_window_qtest.moc"
