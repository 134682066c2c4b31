// The level dialog of the bench: the four receive and transmit level pairs of the channel card.
#include "bench/Unit6.h"

#include "bench/Unit4.h"
#include "platform/binding.h"
#include "platform/colours.h"
#include "platform/controls.h"
#include "platform/fonts.h"
#include "shell/Lesson.h"
#include "shell/Unit1.h"
#include "shell/WindowKit.h"

namespace ortex {

namespace {

QRadioButton* MakeOption(QWidget* parent, const char* name, int top, int width, const char* text) {
    auto* option = Place(new TRadioButton(), parent, name, 16, top, width, 17);
    option->setText(QString::fromUtf8(text));
    return option;
}

}  // namespace

TForm6::TForm6(TLesson& lesson) : TForm(QStringLiteral("Form6")), FLesson(lesson) {
    // The bench opens the dialog and stays beneath it; left open when the bench closes, the
    // dialog stays above the main window.
    SetPopupParent(lesson.Form4, lesson.Form1);
    // The designed frame of 334 x 212.
    SetClientSize(326, 179);
    SetColour(this, clr::BtnFace());
    setFont(MakeFont("MS Sans Serif", 11));

    GroupBox1 = Place(new TGroupBox(), this, "GroupBox1", 8, 0, 313, 177);
    GroupBox1->setTitle(QStringLiteral("Уровни"));
    // The options take the group box's font.
    GroupBox1->setFont(MakeFont("Arial", 12, fsBold));
    const auto& texts = TResponseBench::LevelOptions();
    RadioButton1 = MakeOption(GroupBox1, "RadioButton1", 32, 249, texts[0]);
    RadioButton2 = MakeOption(GroupBox1, "RadioButton2", 64, 241, texts[1]);
    RadioButton3 = MakeOption(GroupBox1, "RadioButton3", 96, 225, texts[2]);
    RadioButton4 = MakeOption(GroupBox1, "RadioButton4", 128, 257, texts[3]);

    OnSelected(RadioButton1, [this] { RadioButton1Click(); });
    OnSelected(RadioButton2, [this] { RadioButton2Click(); });
    OnSelected(RadioButton3, [this] { RadioButton3Click(); });
    OnSelected(RadioButton4, [this] { RadioButton4Click(); });
}

void TForm6::FormCreate() {
    SetCaption("Конфигурация ТЧ");
    SetScreenPosition(200, 200);
}

void TForm6::RadioButton1Click() { ChooseOption(1); }
void TForm6::RadioButton2Click() { ChooseOption(2); }
void TForm6::RadioButton3Click() { ChooseOption(3); }
void TForm6::RadioButton4Click() { ChooseOption(4); }

void TForm6::ChooseOption(int option) {
    FLesson.Form4->Bench().ChooseLevelOption(option);
    FLesson.Form4->ShowState();
}

}  // namespace ortex
