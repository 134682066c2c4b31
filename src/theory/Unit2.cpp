// The theory window.
#include "theory/Unit2.h"

#include "shell/Lesson.h"

namespace ortex {

TForm2::TForm2(TLesson& lesson) : TForm(QStringLiteral("Form2")), FLesson(lesson) {
    resize(640, 480);
}

void TForm2::FormCreate() { SetCaption("Теория"); }

}  // namespace ortex
