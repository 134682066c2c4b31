// The quiz window of the section "Описание блоков".
#pragma once

#include "theory/Unit10.h"

namespace ortex {

class TForm12 : public TQuizForm {
    Q_OBJECT
public:
    explicit TForm12(TLesson& lesson);

    // The refresh, run at creation and every box click.
    void FormCreate() override;
    void EffectButton1Click();  // page 1 "Ответ"
    void EffectButton2Click();  // page 2 "Ответ"
    void EffectButton3Click();  // to page 2
    void EffectButton4Click();  // back to the theory
};

}  // namespace ortex
