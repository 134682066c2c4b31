// The loopback dialog of the bench: remote or local loopback of the 1Е1 port, with its picture.
#include "bench/Unit7.h"

#include "bench/Unit4.h"
#include "platform/binding.h"
#include "platform/colours.h"
#include "platform/fonts.h"
#include "platform/paths.h"
#include "shell/Lesson.h"
#include "shell/Unit1.h"
#include "shell/WindowKit.h"

namespace ortex {

namespace {

QRadioButton* MakeOption(QWidget* parent, const char* name, int top, const char* text) {
    auto* option = Place(new TRadioButton(), parent, name, 16, top, 201, 17);
    option->setText(QString::fromUtf8(text));
    option->setFont(MakeFont("Arial", 16, fsBold));
    return option;
}

}  // namespace

TForm7::TForm7(TLesson& lesson) : TForm(QStringLiteral("Form7")), FLesson(lesson) {
    // The bench opens the dialog and stays beneath it; left open when the bench closes, the
    // dialog stays above the main window.
    SetPopupParent(lesson.Form4, lesson.Form1);
    // The designed frame of 520 x 209.
    SetClientSize(512, 176);
    SetColour(this, clr::MoneyGreen());
    setFont(MakeFont("MS Sans Serif", 11));

    // Empty until a loopback is first chosen.
    Image1 = MakeImage(this, "Image1", 224, 16, 281, 153);
    RadioButton1 = MakeOption(this, "RadioButton1", 48, TResponseBench::RemoteLoopText());
    RadioButton2 = MakeOption(this, "RadioButton2", 80, TResponseBench::LocalLoopText());
    EffectButton1 = MakeButton(this, "EffectButton1", 128, 128, 89, 33, "loop_ready", "Готово");
    EffectButton1->hide();

    OnSelected(RadioButton1, [this] { RadioButton1Click(); });
    OnSelected(RadioButton2, [this] { RadioButton2Click(); });
    EffectButton1->onClick = [this] { EffectButton1Click(); };
}

void TForm7::FormCreate() {
    SetCaption("Конфигурация 1Е1");
    SetScreenPosition(200, 200);
}

// The picture comes first: when it cannot be read the error box shows and the loopback is not
// chosen.
void TForm7::RadioButton1Click() {
    Image1->LoadFromFile(WorkPath("\\Рисунки\\S2.jpg"));
    FLesson.Form4->Bench().ChooseRemoteLoop();
    FLesson.Form4->ShowState();
}

void TForm7::RadioButton2Click() {
    Image1->LoadFromFile(WorkPath("\\Рисунки\\S1.jpg"));
    FLesson.Form4->Bench().ChooseLocalLoop();
    FLesson.Form4->ShowState();
}

void TForm7::EffectButton1Click() {
    FLesson.Form4->Bench().ConfirmLoop();
    FLesson.Form4->ShowState();
}

}  // namespace ortex
