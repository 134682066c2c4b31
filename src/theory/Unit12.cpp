// The quiz window of the section "Описание блоков".
#include "theory/Unit12.h"

namespace ortex {

namespace {

// clang-format off
const TQuizLayout Form12Layout = {
    .Section = 3, .ScreenPosition = {1, 1}, .ClientSize = {809, 572},
    .Pages = {{
        {.Panel = {0, 0, 809, 571}, .Image = {-7, 1, 816, 569}, .ColumnLefts = {33, 217, 489},
         .LabelTops = {25, 137, 241, 353, 457}, .RowTops = {89, 201, 305, 409, 521},
         .AnswerNumber = 1, .Answer = {704, 464}, .ArrowNumber = 3, .Arrow = {736, 136}},
        {.Panel = {0, 3, 809, 569}, .Image = {-24, 0, 1105, 768}, .ColumnLefts = {40, 312, 488},
         .LabelTops = {25, 121, 233, 353, 473}, .RowTops = {80, 176, 296, 416, 528},
         .AnswerNumber = 2, .Answer = {704, 443}, .ArrowNumber = 4, .Arrow = {736, 131}},
    }}};
// clang-format on

}  // namespace

TForm12::TForm12(TLesson& lesson) : TQuizForm(QStringLiteral("Form12"), lesson, Form12Layout) {
    EffectButton1->onClick = [this] { EffectButton1Click(); };
    EffectButton2->onClick = [this] { EffectButton2Click(); };
    EffectButton3->onClick = [this] { EffectButton3Click(); };
    EffectButton4->onClick = [this] { EffectButton4Click(); };
}

// The same outcome as the other quiz windows' refresh, in this window's order of steps.
void TForm12::FormCreate() {
    HideArrows();
    Maximize();
    DisableAnswers();
    EnableAnswers();
}

void TForm12::EffectButton1Click() { ShowVerdict(1, Judge(1)); }

void TForm12::EffectButton2Click() { ShowVerdict(2, Judge(2)); }

void TForm12::EffectButton3Click() { ShowPage2(); }

void TForm12::EffectButton4Click() { ReturnToTheory(); }

}  // namespace ortex
