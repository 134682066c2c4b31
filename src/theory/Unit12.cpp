// The quiz window of the section "Описание блоков".
#include "theory/Unit12.h"

#include "shell/Lesson.h"

namespace ortex {

TForm12::TForm12(TLesson& lesson) : TForm(QStringLiteral("Form12")), FLesson(lesson) {
    resize(640, 480);
}

void TForm12::FormCreate() { SetCaption("Вопросы раздела"); }

}  // namespace ortex
