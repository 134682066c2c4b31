// The measurement bench.
#include "bench/Unit4.h"

#include "shell/Lesson.h"

namespace ortex {

TForm4::TForm4(TLesson& lesson) : TForm(QStringLiteral("Form4")), FLesson(lesson) {
    resize(640, 480);
}

void TForm4::FormCreate() { SetCaption("Измерение АЧХ"); }

void TForm4::OpenFromMenu() { ShowModal(); }

}  // namespace ortex
