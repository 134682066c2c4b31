// Start-up of the lesson program.
#include <QApplication>

#include "shell/Lesson.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return ortex::RunLesson();
}
