// The introduction window.
#include "shell/Unit9.h"

#include "shell/Lesson.h"

namespace ortex {

TForm9::TForm9(TLesson& lesson) : TForm(QStringLiteral("Form9")), FLesson(lesson) {
    resize(640, 480);
    WebBrowser1 = new THtmlView(this);
    WebBrowser1->setObjectName("WebBrowser1");
    WebBrowser1->setGeometry(24, 40, 777, 465);
}

void TForm9::FormCreate() { SetCaption("Введение"); }

}  // namespace ortex
