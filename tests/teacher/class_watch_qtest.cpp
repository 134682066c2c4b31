// The folders' watcher on a real file system, offscreen: a burst of changes gives one rescan in
// time, a folder made later is watched once it has been rescanned, and a stopped watch is quiet.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

#include "class_share.h"
#include "teacher/class_watch.h"

using namespace ortex;

class TClassWatchTest : public QObject {
    Q_OBJECT
private slots:
    void aBurstOfChangesGivesOneRescanWithinTwoSeconds() {
        QTemporaryDir dir;
        const std::filesystem::path root = dir.path().toStdString();
        using A = std::array<uint8_t, 6>;
        WriteSitting(root / "pc01", {"Петров", "Иван", "ИКС-21", std::nullopt});
        TClassWatch watch;
        watch.Watch({dir.path()}, {dir.filePath("pc01/Test.txt")});
        QVERIFY(!watch.Polling());
        QSignalSpy rescans(&watch, &TClassWatch::RescanDue);
        QTest::qWait(400);
        rescans.clear();  // the first watch's own catch-up rescan

        QElapsedTimer clock;
        clock.start();
        FinishSitting(root / "pc01", A{1, 1, 1, 1, 1, 1}, 1, 15);  // Test.txt becomes Test.exe
        QVERIFY(rescans.wait(2000));
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QTest::qWait(400);
        QCOMPARE(rescans.size(), 1);

        // A lesson directory made after the watch began: seen by its parent, watched after the rescan.
        WriteSitting(root / "pc02", {"Сидорова", "Анна", "ИКС-21", std::nullopt});
        QTRY_VERIFY_WITH_TIMEOUT(rescans.size() >= 2, 2000);
        watch.Watch({dir.path()}, {dir.filePath("pc01/Test.exe"), dir.filePath("pc02/Test.txt")});
        QTest::qWait(400);
        rescans.clear();
        FinishSitting(root / "pc02", A{1, 1, 1, 1, 1, 1}, 1, 9);
        QVERIFY(rescans.wait(2000));

        watch.Stop();
        QTest::qWait(400);
        rescans.clear();
        WriteSitting(root / "pc01", {"Кузнецов", "Олег", "ИКС-22", std::nullopt});
        QTest::qWait(600);
        QCOMPARE(rescans.size(), 0);
    }

    // A log rewritten in place by a copy (no rename in its directory) is still noticed.
    void aLogOverwrittenInPlaceIsNoticed() {
        QTemporaryDir dir;
        WriteSitting(std::filesystem::path(dir.path().toStdString()) / "pc01",
                     {"Петров", "Иван", "ИКС-21", std::nullopt});
        TClassWatch watch;
        watch.Watch({dir.path()}, {dir.filePath("pc01/Test.txt")});
        QSignalSpy rescans(&watch, &TClassWatch::RescanDue);
        QTest::qWait(400);
        rescans.clear();
        std::ofstream(dir.filePath("pc01/Test.txt").toStdString(), std::ios::binary | std::ios::app)
            << "1\r\n";
        QVERIFY(rescans.wait(2000));
    }
};

QTEST_MAIN(TClassWatchTest)
#include "class_watch_qtest.moc"
