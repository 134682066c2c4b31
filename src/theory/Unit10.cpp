// The quiz window of the section "Структурная схема", and what the three quiz windows share.
#include "theory/Unit10.h"

#include <algorithm>
#include <string>

#include "platform/binding.h"
#include "platform/colours.h"
#include "platform/fonts.h"
#include "platform/message_boxes.h"
#include "shell/Lesson.h"
#include "shell/WindowKit.h"
#include "theory/Unit2.h"

namespace ortex {

namespace {

// Builds a section's quiz window from a layout and carries each press of "Ответ" from the boxes to
// the judging and back. A box click runs the window's refresh, which enables "Ответ" on pages with
// a tick and hides both arrows. "Ответ" reads the page's boxes, has TSectionQuiz count the attempt
// and judge them, and only a right verdict shows that page's arrow. Page 1's arrow uncovers page
// 2; page 2's returns to the theory. The attempt counts live in the lesson's state, not in the
// window.
constexpr int LabelLeft = 25;
// Wide enough for the longest question line, and clear of the arrows at the right.
constexpr int LabelWidth = 689;
constexpr int TwoLineHeight = 33;
constexpr int OneLineHeight = 16;
constexpr int BoxHeight = 17;
constexpr int NarrowestBox = 40;

QString Text(const std::string& utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

}  // namespace

// The window keeps references to the lesson and its state, so the lesson must outlive it.
// FormCreate is pure virtual here: the box handlers made by BuildPage only store the call, which
// must not run while this constructor does.
TQuizForm::TQuizForm(const QString& objectName, TLesson& lesson, const TQuizLayout& layout)
    : TForm(objectName), FLesson(lesson), FSection(layout.Section), FQuiz(lesson.State) {
    SetCaption(QStringLiteral("Вопросы раздела \"%1\"")
                   .arg(QString::fromUtf8(TSectionQuiz::SectionTitle(FSection))));
    SetTitleButtons(false);
    SetScreenPosition(layout.ScreenPosition.x(), layout.ScreenPosition.y());
    SetClientSize(layout.ClientSize.width(), layout.ClientSize.height());
    SetColour(this, clr::BtnFace());
    setFont(MakeFont("MS Sans Serif", 11));

    // Page 2 first, so that page 1 lies on top.
    Panel2 = BuildPage(2, layout.Pages[1], Image2);
    Panel1 = BuildPage(1, layout.Pages[0], Image1);
}

// The page's panel holds, from the bottom up: the picture, labels, boxes, "Ответ", arrow. Each
// control is made with the panel as its parent, so that it takes its font and colours from the
// panel once, and the questions and boxes take the page's font from the panel instead of each
// being given its own.
TPanel* TQuizForm::BuildPage(int page, const TQuizPageLayout& layout, TImage*& image) {
    const std::string panelName = "Panel" + std::to_string(page);
    auto* panel = new TPanel(this);
    panel->setObjectName(QString::fromLatin1(panelName.c_str()));
    panel->setGeometry(layout.Panel);
    panel->setFont(MakeFont("MS Sans Serif", 13, fsBold));
    const std::string imageName = "Image" + std::to_string(page);
    image = MakeImage(panel, imageName.c_str(), layout.Image.x(), layout.Image.y(), layout.Image.width(),
                      layout.Image.height(), ":/ui/theory_back.jpg");
    for (int q = 0; q < QuizQuestionsPerPage; ++q) {
        const std::string& caption = TSectionQuiz::Question(FSection, page, q + 1).Label;
        const bool oneLine = caption.find("\r\n") == std::string::npos;
        const int number = (page - 1) * QuizQuestionsPerPage + q + 1;
        const std::string name = "Label3DF" + std::to_string(number);
        auto* label = new TLabel3DF(panel);
        label->setObjectName(QString::fromLatin1(name.c_str()));
        label->setGeometry(LabelLeft, layout.LabelTops[q], LabelWidth, oneLine ? OneLineHeight : TwoLineHeight);
        label->SetTransparent(true);
        label->SetCaption(Text(caption));
        Labels[static_cast<size_t>(number - 1)] = label;
    }
    for (int box = 0; box < QuizBoxesPerPage; ++box) {
        const int number = TSectionQuiz::BoxNumber(page, box);
        auto* check = new TCheckBox(panel);
        check->setObjectName(QString::fromStdString(TSectionQuiz::BoxName(page, box)));
        check->setGeometry(layout.ColumnLefts[box % 3], layout.RowTops[box / 3], NarrowestBox, BoxHeight);
        check->setText(Text(TSectionQuiz::BoxCaption(FSection, page, box)));
        check->setTristate(TSectionQuiz::HasGrayedState(FSection, page, box));
        SetColour(check, clr::White());
        Bind(check, &QCheckBox::clicked, [this] { FormCreate(); });
        FBoxes[static_cast<size_t>(number - 1)] = check;
    }
    const std::string answerName = "EffectButton" + std::to_string(layout.AnswerNumber);
    TEffectButton* answer = MakeButton(panel, answerName.c_str(), layout.Answer.x(), layout.Answer.y(), 89,
                                       33, "quiz_answer", "Ответ");
    const std::string arrowName = "EffectButton" + std::to_string(layout.ArrowNumber);
    TEffectButton* arrow = MakeButton(panel, arrowName.c_str(), layout.Arrow.x(), layout.Arrow.y(), 49, 49,
                                      "arrow_right", page == 1 ? "Дальше" : "К теории");
    Button(layout.AnswerNumber) = answer;
    Button(layout.ArrowNumber) = arrow;
    FAnswers[static_cast<size_t>(page - 1)] = answer;
    FArrows[static_cast<size_t>(page - 1)] = arrow;
    return panel;
}

// Returns the member pointer by reference so that BuildPage can assign it; a number outside 1 to 3
// selects EffectButton4.
TEffectButton*& TQuizForm::Button(int number) {
    switch (number) {
    case 1: return EffectButton1;
    case 2: return EffectButton2;
    case 3: return EffectButton3;
    default: return EffectButton4;
    }
}

void TQuizForm::FormPolish() {
    for (QCheckBox* box : FBoxes) box->resize(std::max(NarrowestBox, box->sizeHint().width()), BoxHeight);
}

// Translates Qt's states into the order the judging expects, whatever the designer numbers: index
// 0 comes from CheckBox16 on page 1 and from CheckBox1 on page 2.
TQuizPageState TQuizForm::PageState(int page) const {
    TQuizPageState state{};
    for (int box = 0; box < QuizBoxesPerPage; ++box) {
        switch (CheckBox(TSectionQuiz::BoxNumber(page, box))->checkState()) {
        case Qt::Checked: state[static_cast<size_t>(box)] = cbChecked; break;
        case Qt::PartiallyChecked: state[static_cast<size_t>(box)] = cbGrayed; break;
        case Qt::Unchecked: state[static_cast<size_t>(box)] = cbUnchecked; break;
        }
    }
    return state;
}

void TQuizForm::DisableAnswers() {
    for (TEffectButton* answer : FAnswers) answer->setEnabled(false);
}

// This only enables, so DisableAnswers must run first, or a page whose last tick was removed would
// keep its "Ответ".
void TQuizForm::EnableAnswers() {
    for (int page = 1; page <= TSectionQuiz::PageCount; ++page) {
        if (FQuiz.AnswerEnabled(FSection, page, PageState(page))) {
            FAnswers[static_cast<size_t>(page - 1)]->setEnabled(true);
        }
    }
}

void TQuizForm::HideArrows() {
    for (TEffectButton* arrow : FArrows) arrow->hide();
}

// Each call adds an attempt, so call it once per press and keep the verdict.
TQuizVerdict TQuizForm::Judge(int page) { return FQuiz.Check(FSection, page, PageState(page)); }

// An incomplete page gets no message, although Judge has already counted the attempt.
void TQuizForm::ShowVerdict(int page, TQuizVerdict verdict) {
    if (verdict == qvIncomplete) return;
    // The box runs its own loop; the arrow comes only once the student has closed it.
    ShowSystemMessage(QStringLiteral("Результат"), QString::fromUtf8(TSectionQuiz::VerdictText(verdict)));
    // TForm10 also refreshes on activation, which hides the arrows, so an arrow shown before the
    // message box could be lost if closing the box activated the window.
    if (verdict == qvRight) FArrows[static_cast<size_t>(page - 1)]->show();
}

uint8_t TQuizForm::Attempts(int page) const {
    return FLesson.State.QuizAttempts[static_cast<size_t>(TSectionQuiz::AttemptIndex(FSection, page))];
}

// Nothing in this class shows Panel1 again, so a quiz reopened after this step stands at page 2.
void TQuizForm::ShowPage2() {
    Panel2->show();
    Panel1->hide();
}

// The quiz is closed before the theory's own steps, so a picture that fails to load there
// leaves the theory on screen and the quiz passed.
void TQuizForm::ReturnToTheory() {
    Close();
    FLesson.Form2->BringToFront();
    FLesson.Form2->Navigator.ReturnFromQuiz(FSection);
}

namespace {

// clang-format off
const TQuizLayout Form10Layout = {
    .Section = 1, .ScreenPosition = {232, 164}, .ClientSize = {809, 571},
    .Pages = {{
        {.Panel = {0, 0, 809, 571}, .Image = {1, 1, 816, 569}, .ColumnLefts = {33, 265, 513},
         .LabelTops = {25, 137, 249, 353, 465}, .RowTops = {89, 201, 313, 417, 521},
         .AnswerNumber = 1, .Answer = {696, 472}, .ArrowNumber = 4, .Arrow = {728, 128}},
        {.Panel = {0, 0, 809, 569}, .Image = {0, 0, 809, 569}, .ColumnLefts = {32, 200, 504},
         .LabelTops = {25, 121, 233, 353, 457}, .RowTops = {80, 176, 296, 416, 520},
         .AnswerNumber = 2, .Answer = {688, 464}, .ArrowNumber = 3, .Arrow = {704, 120}},
    }}};
// clang-format on

}  // namespace

TForm10::TForm10(TLesson& lesson) : TQuizForm(QStringLiteral("Form10"), lesson, Form10Layout) {
    // The boxes of this window are larger, except five long captions, which keep the page's font.
    for (int number = 1; number <= 30; ++number) {
        const bool small = number == 3 || number == 11 || (number >= 25 && number <= 27);
        if (!small) CheckBox(number)->setFont(MakeFont("MS Sans Serif", 16, fsBold));
    }
    // "RJ 45" and "RS 434" take the panel's colour instead of white.
    for (int number : {28, 29}) SetColour(CheckBox(number), Panel1->palette().color(QPalette::Window));
    Labels[0]->SetTransparent(false);

    EffectButton1->onClick = [this] { EffectButton1Click(); };
    EffectButton2->onClick = [this] { EffectButton2Click(); };
    EffectButton3->onClick = [this] { EffectButton3Click(); };
    EffectButton4->onClick = [this] { EffectButton4Click(); };
}

// Clicking any box after a right answer hides the arrow again, so the page must be judged once
// more, which counts another attempt.
void TForm10::FormCreate() {
    DisableAnswers();
    EnableAnswers();
    HideArrows();
    Maximize();
}

void TForm10::EffectButton1Click() { ShowVerdict(1, Judge(1)); }

void TForm10::EffectButton2Click() {
    // Judge must come before Attempts so that the title includes this press: the first one shows
    // 1.
    const TQuizVerdict verdict = Judge(2);
    SetCaption(QString::number(Attempts(2)));
    ShowVerdict(2, verdict);
}

void TForm10::EffectButton3Click() { ReturnToTheory(); }

void TForm10::EffectButton4Click() { ShowPage2(); }

}  // namespace ortex
