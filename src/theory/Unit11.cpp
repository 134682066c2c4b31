// The quiz window of the section "Типы соединений".
#include "theory/Unit11.h"

namespace ortex {

namespace {

// clang-format off
const TQuizLayout Form11Layout = {
    .Section = 2, .ScreenPosition = {242, 181}, .ClientSize = {809, 572},
    .Pages = {{
        {.Panel = {0, 0, 809, 571}, .Image = {-7, 1, 816, 569}, .ColumnLefts = {17, 273, 521},
         .LabelTops = {25, 137, 241, 353, 473}, .RowTops = {89, 201, 305, 425, 521},
         .AnswerNumber = 1, .Answer = {704, 464}, .ArrowNumber = 3, .Arrow = {736, 136}},
        {.Panel = {0, 3, 809, 569}, .Image = {-16, 0, 1105, 768}, .ColumnLefts = {40, 272, 496},
         .LabelTops = {25, 121, 225, 353, 449}, .RowTops = {80, 176, 296, 416, 512},
         .AnswerNumber = 2, .Answer = {704, 483}, .ArrowNumber = 4, .Arrow = {720, 131}},
    }}};
// clang-format on

}  // namespace

TForm11::TForm11(TLesson& lesson) : TQuizForm(QStringLiteral("Form11"), lesson, Form11Layout) {
    EffectButton1->onClick = [this] { EffectButton1Click(); };
    EffectButton2->onClick = [this] { EffectButton2Click(); };
    EffectButton3->onClick = [this] { EffectButton3Click(); };
    EffectButton4->onClick = [this] { EffectButton4Click(); };
}

// The same outcome as the other quiz windows' refresh, in this window's order of steps.
void TForm11::FormCreate() {
    HideArrows();
    Maximize();
    DisableAnswers();
    EnableAnswers();
}

void TForm11::EffectButton1Click() { ShowVerdict(1, Judge(1)); }

void TForm11::EffectButton2Click() { ShowVerdict(2, Judge(2)); }

void TForm11::EffectButton3Click() { ShowPage2(); }

void TForm11::EffectButton4Click() { ReturnToTheory(); }

}  // namespace ortex
