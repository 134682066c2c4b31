// The configuration task window.
#include "task/Unit5.h"

#include "shell/Lesson.h"

namespace ortex {

TForm5::TForm5(TLesson& lesson) : TForm(QStringLiteral("Form5")), FLesson(lesson) {
    resize(640, 480);
}

void TForm5::FormCreate() { SetCaption("Задача"); }

}  // namespace ortex
