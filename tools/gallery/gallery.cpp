// Draws every window of the lesson as it looks after start-up into PNG files, for looking at the
// layouts without clicking through the course: gallery <out dir>. Runs in a lesson directory.
#include <QApplication>
#include <QDir>
#include <cstdio>

#include "platform/application.h"
#include "platform/form.h"
#include "shell/Lesson.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: gallery <out dir>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    ortex::InitLessonResources();
    ortex::TLesson lesson;
    lesson.CreateWindows();
    int failures = 0;
    for (ortex::TForm* form : ortex::Application().Forms()) {
        form->Show();
        ortex::Application().ProcessMessages();
        const QString file = out + "/" + form->objectName() + ".png";
        if (!form->grab().save(file)) {
            std::fprintf(stderr, "gallery: cannot write %s\n", qPrintable(file));
            ++failures;
        }
        form->Hide();
    }
    lesson.DestroyWindows();
    return failures == 0 ? 0 : 1;
}
