// The introduction window: four introductory pages and the "Меню" button that finishes the stage.
#pragma once

#include "platform/controls.h"
#include "platform/form.h"
#include "platform/html_view.h"
#include "widgets/eff_button.h"

namespace ortex {

struct TLesson;

// A normal window, not maximised. "Меню" appears once "Сертификация" has been opened and stays
// for the rest of the run; the close box only hides the window.
class TForm9 : public TForm {
    Q_OBJECT
public:
    explicit TForm9(TLesson& lesson);

    void FormCreate();
    void EffectButton1Click();
    void EffectButton2Click();
    void EffectButton3Click();
    void EffectButton4Click();
    void EffectButton5Click();

    TImage* Image1;
    TEffectButton* EffectButton4;  // "Предисловие"
    TEffectButton* EffectButton1;  // "Цель работы"
    TEffectButton* EffectButton2;  // "Основные термины и понятия"
    TEffectButton* EffectButton5;  // "Сертификация"
    THtmlView* WebBrowser1;
    TEffectButton* EffectButton3;  // "Меню"

private:
    TLesson& FLesson;
};

}  // namespace ortex
