// Shared by the start-up programs: reports, at the first paint of a watched window, the wall-clock
// time and the peak memory so far (KiB), then ends the process.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

namespace ortex::bench {

// The wall-clock time now, in seconds since the epoch; the script that starts the program notes
// the same clock just before it starts the process.
inline double WallClockSeconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

class TFirstPaintProbe : public QObject {
public:
    TFirstPaintProbe() = default;  // installed by its user
    explicit TFirstPaintProbe(QWidget* window) { window->installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !FDone) {
            FDone = true;
            QMetaObject::invokeMethod(this, [] {
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                std::printf("first-paint %.6f peak-rss %ld\n", WallClockSeconds(), usage.ru_maxrss);
                std::fflush(stdout);
                _exit(0);
            }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool FDone = false;
};

}  // namespace ortex::bench
