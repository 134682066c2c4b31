// The quiz window of the section "Структурная схема".
#include "theory/Unit10.h"

#include "shell/Lesson.h"

namespace ortex {

TForm10::TForm10(TLesson& lesson) : TForm(QStringLiteral("Form10")), FLesson(lesson) {
    resize(640, 480);
}

void TForm10::FormCreate() { SetCaption("Вопросы раздела"); }

}  // namespace ortex
