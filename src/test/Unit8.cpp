// The result dialog of the final test.
#include "test/Unit8.h"

#include "shell/Lesson.h"

namespace ortex {

TForm8::TForm8(TLesson& lesson) : TForm(QStringLiteral("Form8")), FLesson(lesson) {
    resize(640, 480);
}

void TForm8::FormCreate() { SetCaption("Результат"); }

}  // namespace ortex
