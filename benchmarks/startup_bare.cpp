// The empty floor of the start-up comparison: a bare Qt program showing one empty maximised window.
#include <QApplication>
#include <QWidget>

#include "startup_probe.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ortex::bench::TStartupProbe probe(argc, argv);
    QWidget window;
    window.setWindowTitle("Меню");
    probe.WatchFloor(&window);
    window.showMaximized();
    return QApplication::exec();
}
