// The loopback dialog of the bench.
#include "bench/Unit7.h"

#include "shell/Lesson.h"

namespace ortex {

TForm7::TForm7(TLesson& lesson) : TForm(QStringLiteral("Form7")), FLesson(lesson) {
    resize(640, 480);
}

void TForm7::FormCreate() { SetCaption("Конфигурация 1Е1"); }

}  // namespace ortex
