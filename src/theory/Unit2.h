// The theory window: thirteen pages on four stacked panels, driven by the theory navigator.
#pragma once

#include <cstdint>
#include <string>

#include "platform/controls.h"
#include "platform/form.h"
#include "platform/html_view.h"
#include "theory/theory_navigator.h"
#include "widgets/eff_button.h"

namespace ortex {

struct TLesson;

// Shows the navigator's pages with real controls. The four panels cover one rectangle and stack,
// top first, Panel1, Panel2, Panel4, Panel3, so the highest visible one is what the student
// sees. The window is hidden and shown any number of times and never reset: the student finds
// the page as it was left. The close box only hides it.
class TForm2 : public TForm, public TTheoryView {
    Q_OBJECT
public:
    explicit TForm2(TLesson& lesson);

    void FormCreate();
    void EffectButton1Click();   // "Меню"
    void EffectButton2Click();   // Back
    void EffectButton3Click();   // Next
    void EffectButton7Click();   // "Структурная схема"
    void EffectButton8Click();   // "Типы соединений"
    void EffectButton9Click();   // "Описание блоков"
    void EffectButton10Click();  // "Общие параметры"

    // The quiz windows return through it (ReturnFromQuiz) once a quiz has been passed.
    TTheoryNavigator Navigator;

    void knop(uint8_t n) { Navigator.knop(n); }
    void vp() { Navigator.vp(); }
    void vt() { Navigator.vt(); }
    void re() { Navigator.re(); }

    // The view the navigator drives.
    void SetVisible(TTheoryElement element, bool visible) override;
    void LoadPicture(TTheoryPicture picture, const std::string& file) override;
    void LoadPage(TTheoryBrowser browser, const std::string& file) override;
    void OpenQuiz(int section) override;
    void CloseWindow() override;

    // Controls in the order of creation, which is their stacking order, bottom first.
    TImage* Image3;
    TEffectButton* EffectButton1;
    TEffectButton* EffectButton2;
    TEffectButton* EffectButton3;
    TEffectButton* EffectButton7;
    TEffectButton* EffectButton8;
    TEffectButton* EffectButton9;
    TPanel* Panel3;
    TImage* Image2;
    THtmlView* WebBrowser4;
    TPanel* Panel4;
    THtmlView* WebBrowser1;
    TPanel* Panel2;
    TImage* Image1;
    THtmlView* WebBrowser3;
    TEffectButton* EffectButton10;
    TPanel* Panel1;
    THtmlView* WebBrowser2;

private:
    template <class TControl, class TElement>
    TControl& Control(TElement element);

    TLesson& FLesson;
};

}  // namespace ortex
