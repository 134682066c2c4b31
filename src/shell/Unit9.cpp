// The introduction window: four introductory pages and the "Меню" button that finishes the stage.
#include "shell/Unit9.h"

#include "platform/colours.h"
#include "platform/fonts.h"
#include "platform/paths.h"
#include "shell/Lesson.h"
#include "shell/Unit1.h"
#include "shell/WindowKit.h"

namespace ortex {

TForm9::TForm9(TLesson& lesson) : TForm(QStringLiteral("Form9")), FLesson(lesson) {
    SetClientSize(825, 569);
    SetColour(this, clr::BtnFace());
    setFont(MakeFont("MS Sans Serif", 11));
    Image1 = MakeImage(this, "Image1", 0, 0, 825, 569, ":/ui/intro_back.jpg");
    EffectButton4 = MakeButton(this, "EffectButton4", 24, 8, 145, 25, "intro_preface", "Предисловие");
    EffectButton1 = MakeButton(this, "EffectButton1", 176, 8, 145, 25, "intro_goal", "Цель работы");
    EffectButton2 =
        MakeButton(this, "EffectButton2", 328, 8, 305, 25, "intro_terms", "Основные термины и понятия");
    EffectButton5 = MakeButton(this, "EffectButton5", 640, 8, 153, 25, "intro_cert", "Сертификация");
    WebBrowser1 = Place(new THtmlView(), this, "WebBrowser1", 24, 40, 777, 465);
    EffectButton3 = MakeButton(this, "EffectButton3", 704, 512, 89, 33, "intro_menu", "Меню");
    EffectButton3->hide();
    EffectButton4->onClick = [this] { EffectButton4Click(); };
    EffectButton1->onClick = [this] { EffectButton1Click(); };
    EffectButton2->onClick = [this] { EffectButton2Click(); };
    EffectButton5->onClick = [this] { EffectButton5Click(); };
    EffectButton3->onClick = [this] { EffectButton3Click(); };
}

void TForm9::FormCreate() {
    SetCaption("Введение");
    EffectButton3->hide();
    SetScreenPosition(0, 0);
}

void TForm9::EffectButton4Click() { WebBrowser1->Navigate(ExePath("html\\Vved1.htm")); }

void TForm9::EffectButton1Click() { WebBrowser1->Navigate(ExePath("html\\Vved2.htm")); }

void TForm9::EffectButton2Click() { WebBrowser1->Navigate(ExePath("html\\Vved.htm")); }

void TForm9::EffectButton5Click() {
    EffectButton3->show();
    WebBrowser1->Navigate(ExePath("html\\Sertif.htm"));
}

// The stage's row of the unlock chain: "Теория" is unlocked before the done picture is loaded,
// so a missing picture leaves the next stage open and only the mark undone.
void TForm9::EffectButton3Click() {
    Close();
    FLesson.Form1->BringToFront();
    FLesson.State.Unlock(csTheory);
    FLesson.State.MarkDone(csIntro);
}

}  // namespace ortex
