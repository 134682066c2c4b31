// The lesson's start-up exactly as the program runs it, reporting at the main window's first paint.
#include <QApplication>

#include "shell/Lesson.h"
#include "startup_probe.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ortex::bench::TFirstPaintProbe probe;
    return ortex::RunLesson(&probe);
}
