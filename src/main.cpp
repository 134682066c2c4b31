// Start-up of the lesson program.
#include <QApplication>

#include "shell/Lesson.h"

int main(int argc, char** argv) {
    ortex::ChooseLessonScale();  // read by the toolkit as the application starts
    QApplication app(argc, argv);
    return ortex::RunLesson();
}
