// Start-up of the lesson program.
#include <QApplication>
#include <csignal>

#include "shell/Lesson.h"

int main(int argc, char** argv) {
    // Past the file-size limit the system's default is to end the process in the middle of a
    // write; ignored, the write fails instead, the error box is shown and the log is rolled back.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    return ortex::RunLesson();
}
