// The lesson's start-up as the program runs it, reporting at the main window's first paint.
#include <QApplication>

#include "platform/application.h"
#include "shell/Lesson.h"
#include "shell/Unit1.h"
#include "startup_probe.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ortex::InitLessonResources();
    ortex::Application().SetTitle(QStringLiteral("Ортекс"));
    ortex::TLesson lesson;
    lesson.CreateWindows();
    ortex::bench::TFirstPaintProbe probe(lesson.Form1);
    lesson.Form1->Show();
    return QApplication::exec();
}
