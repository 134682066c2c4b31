// The level dialog of the bench.
#include "bench/Unit6.h"

#include "shell/Lesson.h"

namespace ortex {

TForm6::TForm6(TLesson& lesson) : TForm(QStringLiteral("Form6")), FLesson(lesson) {
    resize(640, 480);
}

void TForm6::FormCreate() { SetCaption("Конфигурация ТЧ"); }

}  // namespace ortex
