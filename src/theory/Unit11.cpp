// The quiz window of the section "Типы соединений".
#include "theory/Unit11.h"

#include "shell/Lesson.h"

namespace ortex {

TForm11::TForm11(TLesson& lesson) : TForm(QStringLiteral("Form11")), FLesson(lesson) {
    resize(640, 480);
}

void TForm11::FormCreate() { SetCaption("Вопросы раздела"); }

}  // namespace ortex
