// The final test window.
#include "test/Unit3.h"

#include "shell/Lesson.h"

namespace ortex {

TForm3::TForm3(TLesson& lesson) : TForm(QStringLiteral("Form3")), FLesson(lesson) {
    resize(640, 480);
}

void TForm3::FormCreate() { SetCaption("Защита"); }

void TForm3::StartTest() { ShowModal(); }

}  // namespace ortex
