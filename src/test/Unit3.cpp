// The final test window: one question at a time, its three options, the answer and leave buttons
// and the bar of the question's time.
#include "test/Unit3.h"

#include "platform/colours.h"
#include "platform/fonts.h"
#include "shell/Lesson.h"
#include "shell/Unit1.h"
#include "shell/WindowKit.h"
#include "test/Unit8.h"

namespace ortex {

namespace {

QRadioButton* MakeOption(QWidget* parent, const char* name, int top, int width) {
    auto* button = Place(new TRadioButton(), parent, name, 40, top, width, 33);
    button->setText(QString::fromLatin1(name));
    button->setFont(MakeFont("Arial", 16, fsBold));
    SetFontColour(button, clr::Navy());
    return button;
}

// Unchecks a radio button even when it is the checked one of its group, which an exclusive
// group otherwise refuses.
void Uncheck(QRadioButton* button) {
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
}

}  // namespace

TForm3::TForm3(TLesson& lesson)
    : TForm(QStringLiteral("Form3")),
      FLesson(lesson),
      FTest(FBank, lesson.State, lesson.Random) {
    SetColour(this, clr::BtnFace());
    setFont(MakeFont("MS Sans Serif", 11));
    // The window takes the size of its content, the panel.
    setFixedSize(609, 393);

    Panel1 = Place(new TPanel(nullptr, clr::BtnShadow()), this, "Panel1", 0, 0, 609, 393);
    GroupBox1 = Place(new TGroupBox(), Panel1, "GroupBox1", 0, 0, 609, 169);
    GroupBox1->setTitle("Вопрос");
    SetColour(GroupBox1, clr::MoneyGreen());
    SetFontColour(GroupBox1, clr::Maroon());
    GroupBox1->setFont(MakeFont("Arial Black", 19, fsBold));

    Memo1 = Place(new TMemo(), GroupBox1, "Memo1", 0, 24, 609, 129);
    Memo1->setPlainText("Memo1");
    // The question is only read: it takes no keys and shows no text cursor.
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setFont(MakeFont("MS Sans Serif", 16, fsBold));
    SetColour(Memo1, clr::MoneyGreen());
    SetFontColour(Memo1, clr::Maroon());

    RadioButton1 = MakeOption(Panel1, "RadioButton1", 176, 545);
    RadioButton2 = MakeOption(Panel1, "RadioButton2", 216, 537);
    RadioButton3 = MakeOption(Panel1, "RadioButton3", 256, 553);

    // Wider than the panel, which clips it.
    ProgressBar1 = Place(new QProgressBar(), Panel1, "ProgressBar1", 0, 360, 625, 33);
    ProgressBar1->setRange(0, TFinalTest::TimeLimit);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    EffectButton1 = MakeButton(this, "EffectButton1", 120, 320, 89, 33, "test_ready", "Готово");
    EffectButton2 = MakeButton(this, "EffectButton2", 416, 320, 89, 33, "test_menu", "Меню");
    EffectButton1->onClick = [this] { EffectButton1Click(); };
    EffectButton2->onClick = [this] { EffectButton2Click(); };

    Timer1 = new TTimer(this, TFinalTest::TickIntervalMs);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->OnTimer = [this] { Timer1Timer(); };

    FTest.SetWindows(this);
}

void TForm3::FormCreate() {
    SetCaption("Защита");
    SetScreenPosition(100, 100);
    FTest.SetRestState();
    GroupBox1->setTitle("1");
}

void TForm3::FormShow() { GroupBox1->setTitle("1"); }

void TForm3::FormClose() { FTest.ResetTest(); }

void TForm3::StartTest() { FTest.StartTest(); }

void TForm3::EffectButton1Click() {
    std::array<TOptionButton, 3> buttons;
    const std::array<QRadioButton*, 3> options{RadioButton1, RadioButton2, RadioButton3};
    for (size_t i = 0; i < options.size(); ++i) {
        buttons[i].Checked = options[i]->isChecked();
        buttons[i].Text = options[i]->text().toStdString();
    }
    FTest.SubmitAnswer(buttons);
}

void TForm3::EffectButton2Click() {
    Close();
    FLesson.Form1->BringToFront();
}

void TForm3::Timer1Timer() { FTest.TimerTick(); }

void TForm3::SetGroupCaption(const std::string& caption) {
    GroupBox1->setTitle(QString::fromStdString(caption));
}

void TForm3::PutUpQuestion(const std::string& question, const std::array<std::string, 3>& options) {
    Memo1->setPlainText(QString::fromStdString(question));
    RadioButton1->setText(QString::fromStdString(options[0]));
    RadioButton2->setText(QString::fromStdString(options[1]));
    RadioButton3->setText(QString::fromStdString(options[2]));
    for (QRadioButton* button : {RadioButton1, RadioButton2, RadioButton3}) Uncheck(button);
}

void TForm3::SetTimeProgress(int value) { ProgressBar1->setValue(value); }

void TForm3::StartTimer() { Timer1->SetEnabled(true); }

void TForm3::StopTimer() { Timer1->SetEnabled(false); }

void TForm3::SetResultTexts(const std::string& first, const std::string& second) {
    FLesson.Form8->SetResultTexts(QString::fromStdString(first), QString::fromStdString(second));
}

void TForm3::ShowResultDialogModal() { FLesson.Form8->ShowModal(); }

void TForm3::ShowTestWindowModal() { ShowModal(); }

}  // namespace ortex
