// The teacher's window on a folder of logs, offscreen: the time until its table and summary are
// painted, until 100 logs changed at once are shown, and of a sort and a filter of every row.
// Usage: teacher_probe DIR   (prints "open_ms=", "follow_ms=", "sort_ms=", "filter_ms=")
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QtTest>
#include <cstdio>
#include <filesystem>

#include "../tests/teacher/class_share.h"
#include "teacher/teacher_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QElapsedTimer clock;
    clock.start();
    ortex::TTeacherWindow window;
    window.resize(1366, 768);
    window.show();
    window.Open({dir});
    QCoreApplication::processEvents();
    window.repaint();  // the table and the summary, painted
    const qint64 open = clock.elapsed();

    // 100 logs finished at once while the window follows the folder.
    QTest::qWait(4 * ortex::TTeacherWindow::WatchDelayMs);  // the window begins to watch the folders once it
                                                            // has painted them
    const int before = window.Model().rowCount();
    using A = std::array<uint8_t, 6>;
    for (int i = 0; i < 100; ++i) {
        char sub[32];
        std::snprintf(sub, sizeof sub, "new%03d", i);
        ortex::WriteSitting(std::filesystem::path(argv[1]) / sub,
                            {"Новиков", "Ян", "ИКС-99", A{1, 1, 1, 1, 1, 1}, 1, 15});
    }
    clock.restart();  // from the moment the last log is written
    const bool followed = QTest::qWaitFor([&] { return window.Model().rowCount() == before + 100; }, 10000);
    window.repaint();
    const qint64 follow = followed ? clock.elapsed() : -1;

    QTest::qWait(4 * ortex::TTeacherWindow::WatchDelayMs);  // the new folders watched
    auto* table = window.findChild<QTableView*>("ClassTable");
    clock.restart();
    table->sortByColumn(ortex::ccCorrect, Qt::DescendingOrder);
    window.repaint();
    const qint64 sort = clock.elapsed();
    clock.restart();
    window.Filter().SetStatus(ortex::TSittingStatus::TestPassed);
    QCoreApplication::processEvents();
    window.repaint();
    const qint64 filter = clock.elapsed();
    std::printf("rows=%d open_ms=%lld follow_ms=%lld sort_ms=%lld filter_ms=%lld\n",
                window.Model().rowCount(), static_cast<long long>(open), static_cast<long long>(follow),
                static_cast<long long>(sort), static_cast<long long>(filter));
    return followed ? 0 : 1;
}
