// The final test's result dialog: the two counts, the one write of the results and the way out.
#include "test/Unit8.h"

#include "platform/application.h"
#include "platform/colours.h"
#include "platform/fonts.h"
#include "platform/message_boxes.h"
#include "shell/Lesson.h"
#include "shell/WindowKit.h"
#include "test/Unit3.h"

namespace ortex {

namespace {

TLabel* MakeCount(QWidget* parent, const char* name, int left, int top) {
    auto* label = new TLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    label->setFont(MakeFont("Arial Black", 19, fsBold));
    SetFontColour(label, clr::White());
    label->SetCaption(QString::fromLatin1(name));
    return label;
}

}  // namespace

TForm8::TForm8(TLesson& lesson) : TForm(QStringLiteral("Form8")), FLesson(lesson) {
    SetColour(this, clr::BtnFace());
    setFont(MakeFont("MS Sans Serif", 11));
    // The client area is the background picture's area, 441 x 227, so that the picture reaches
    // every edge (an outer size of about 451 x 260 with a sizeable border and a title bar).
    SetClientSize(441, 227);

    Image1 = MakeImage(this, "Image1", 0, 0, 441, 227, ":/ui/result_back.jpg");
    Label1 = MakeCount(this, "Label1", 16, 56);
    Label2 = MakeCount(this, "Label2", 16, 104);

    Label3DF1 = Place(new TLabel3DF(), this, "Label3DF1", 8, 40, 433, 33);
    Label3DF1->setFont(MakeFont("MS Sans Serif", 13, fsBold));
    Label3DF1->SetFontColour(clr::Yellow());
    Label3DF1->SetShadowColour(clr::Black());
    Label3DF1->SetTransparent(true);
    Label3DF1->SetCaption(
        "   Записать результаты в файл можно только один раз. \r\n"
        "Вы уверенны что результаты  теста вас удовлетворяют?");

    EffectButton2 = MakeButton(this, "EffectButton2", 296, 176, 89, 33, "test_menu", "Меню");
    EffectButton1 = MakeButton(this, "EffectButton1", 56, 120, 89, 33, "result_yes", "Да");
    EffectButton3 = MakeButton(this, "EffectButton3", 56, 176, 89, 33, "result_file", "В файл");
    EffectButton4 = MakeButton(this, "EffectButton4", 296, 120, 89, 33, "result_no", "Нет");
    EffectButton1->onClick = [this] { EffectButton1Click(); };
    EffectButton2->onClick = [this] { EffectButton2Click(); };
    EffectButton3->onClick = [this] { EffectButton3Click(); };
    EffectButton4->onClick = [this] { EffectButton4Click(); };
    // Tab runs left to right: "Да", "Нет" on the confirmation, "В файл", "Меню" on the counts.
    // Qt misplaces a control moved behind the last one of the window's chain: "Меню" goes behind
    // "В файл" while that is not last yet.
    setTabOrder(EffectButton3, EffectButton2);
    setTabOrder(EffectButton1, EffectButton4);
    setTabOrder(EffectButton4, EffectButton3);
}

void TForm8::FormCreate() {
    SetCaption("Результат");
    SetScreenPosition(200, 200);
    // Whatever view the dialog was left in, it opens on the counts.
    ShowResultView();
}

void TForm8::SetResultTexts(const QString& first, const QString& second) {
    Label1->SetCaption(first);
    Label2->SetCaption(second);
}

namespace {

// Shows or hides a control of the dialog. A control that is not hidden is left alone: it shows
// with the dialog, or is shown already. Qt's show() of a control in a dialog never shown would
// polish it and size a label to its text at once, measuring it before the dialog settles and
// sizes its labels in their final fonts.
void SetShown(QWidget* control, bool shown) {
    if (control->isHidden() == shown) control->setVisible(shown);
}

}  // namespace

void TForm8::ShowResultView() {
    SetShown(Label3DF1, false);
    SetShown(EffectButton1, false);
    SetShown(EffectButton4, false);
    SetShown(Label1, true);
    SetShown(Label2, true);
    SetShown(EffectButton2, true);
    SetShown(EffectButton3, !FResultsWritten);
}

void TForm8::ShowConfirmView() {
    SetShown(Label1, false);
    SetShown(Label2, false);
    SetShown(EffectButton2, false);
    SetShown(EffectButton3, false);
    SetShown(EffectButton1, true);
    SetShown(EffectButton4, true);
    SetShown(Label3DF1, true);
    // The write can be made only once: a second Enter after "В файл" declines rather than writes.
    EffectButton4->setFocus();
}

void TForm8::EffectButton3Click() { ShowConfirmView(); }

void TForm8::EffectButton4Click() { ShowResultView(); }

void TForm8::EffectButton1Click() {
    // A failed write leaves the dialog on the confirmation, to try again or decline.
    const std::string notice = FLesson.Log.AppendResults(FLesson.State, FLesson.Form3->CorrectCount());
    FResultsWritten = true;
    ShowResultView();
    // The results are in the log; what went wrong after that (its rename) is only told.
    if (!notice.empty()) ShowInfoBox(QString::fromStdString(notice));
}

void TForm8::EffectButton2Click() {
    FPassEnded = true;
    // Both windows are modal, so neither closes before this handler has returned: the score
    // read below is still the pass's own.
    Close();
    EndPass();
}

void TForm8::EndPass() {
    FLesson.Form3->Close();
    if (FLesson.Form3->CorrectCount() == TFinalTest::QuestionsPerPass) FLesson.State.MarkDone(csTest);
}

void TForm8::FormClose() {
    // Closed any other way (the close box, Alt+F4), the dialog ends the pass as "Меню" does,
    // rather than sending the student back to score the last question again.
    const bool passEnded = FPassEnded;
    FPassEnded = false;
    if (!passEnded && !Application().Terminated()) EndPass();
}

}  // namespace ortex
