// Shared by the start-up programs: reports the milestones of a start-up on standard output.
//   first-paint <wall seconds> peak-rss <KiB> anon <KiB> file <KiB>
//                                                the watched window's first paint
//   interactive <wall seconds> peak-rss <KiB> anon <KiB> file <KiB>
//                                                everything built and the first paint done
// (anon: resident memory of the process's own, heap and stacks; file: resident pages of mapped
// files, the libraries' code and data and the fonts among them; both as they are then)
//   move <wall seconds> <global x> <global y>    each pointer motion the program received
// Without arguments the program ends right after the first paint (the instruction counts); with
// "--watch <ms>" it goes on to be interactive, records the pointer motion until <ms> after that,
// prints it and ends.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace ortex::bench {

// The wall-clock time now, in seconds since the epoch; the script that starts the program and
// moves the pointer reads the same clock.
inline double WallClockSeconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

inline long PeakRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The resident memory now, anonymous and file-backed, in KiB (-1 where the system does not say).
inline std::pair<long, long> RssSplitKiB() {
    std::pair<long, long> split{-1, -1};
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::strncmp(line, "RssAnon:", 8) == 0) split.first = std::atol(line + 8);
            if (std::strncmp(line, "RssFile:", 8) == 0) split.second = std::atol(line + 8);
        }
        std::fclose(status);
    }
    return split;
}

inline void ReportMilestone(const char* name) {
    const auto [anon, file] = RssSplitKiB();
    std::printf("%s %.6f peak-rss %ld anon %ld file %ld\n", name, WallClockSeconds(), PeakRssKiB(), anon,
                file);
    std::fflush(stdout);
}

class TStartupProbe : public QObject {
public:
    TStartupProbe(int argc, char** argv) {
        for (int i = 1; i + 1 < argc; ++i)
            if (std::strcmp(argv[i], "--watch") == 0) FWatchMs = std::atoi(argv[i + 1]);
        if (FWatchMs > 0) {
            FMoves.reserve(1 << 16);
            QCoreApplication::instance()->installEventFilter(this);
        }
    }

    // Watches a floor's window for its first paint; a floor has nothing left to build then. The
    // lesson installs the probe on its main window itself and calls Interactive.
    void WatchFloor(QWidget* window) {
        FFloor = true;
        window->installEventFilter(this);
    }

    // The lesson has built everything it builds at start-up.
    void Interactive() {
        FBuilt = true;
        if (FPainted) ReportInteractive();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseMove && watched->isWindowType()) {
            const QPointF at = static_cast<QMouseEvent*>(event)->globalPosition();
            FMoves.push_back({WallClockSeconds(), at.x(), at.y()});
        } else if (event->type() == QEvent::Paint && !FPainted && watched->isWidgetType()) {
            FPainted = true;
            // Reported once the paint has been handed to the window system.
            QMetaObject::invokeMethod(this, [this] { ReportFirstPaint(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    struct TMove {
        double Time, X, Y;
    };

    void ReportFirstPaint() {
        ReportMilestone("first-paint");
        if (FWatchMs <= 0) _exit(0);
        if (FBuilt || FFloor) ReportInteractive();
    }

    void ReportInteractive() {
        if (FInteractiveReported) return;
        FInteractiveReported = true;
        ReportMilestone("interactive");
        QTimer::singleShot(FWatchMs, this, [this] {
            for (const TMove& move : FMoves) std::printf("move %.6f %.0f %.0f\n", move.Time, move.X, move.Y);
            std::fflush(stdout);
            _exit(0);
        });
    }

    int FWatchMs = 0;
    bool FFloor = false;
    bool FPainted = false;
    bool FBuilt = false;
    bool FInteractiveReported = false;
    std::vector<TMove> FMoves;
};

}  // namespace ortex::bench
