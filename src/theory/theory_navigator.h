// The theory stage's page sequence, its three quiz gates and the view it drives.
#pragma once

#include <cstdint>
#include <string>

#include "shell/course_state.h"

namespace ortex {

// The theory window's elements that the navigator shows and hides, named after its controls.
// The four panels cover one rectangle; top first they stack Panel1, Panel2, Panel4, Panel3.
enum class TTheoryElement : uint8_t {
    Panel1,
    Panel2,
    Panel3,
    Panel4,
    EffectButton1,   // "Меню": finishes the stage
    EffectButton2,   // Back arrow
    EffectButton3,   // Next arrow
    EffectButton7,   // jump "Структурная схема", to page 2
    EffectButton8,   // jump "Типы соединений", to page 4
    EffectButton9,   // jump "Описание блоков", to page 12
    EffectButton10,  // jump "Общие параметры", to page 1; always visible
};

// Picture areas: Image1 lies in Panel2, Image2 in Panel3.
enum class TTheoryPicture : uint8_t { Image1, Image2 };

// HTML views: WebBrowser1 fills Panel4, WebBrowser2 Panel1, WebBrowser3 lies in Panel2,
// WebBrowser4 in Panel3.
enum class TTheoryBrowser : uint8_t { WebBrowser1, WebBrowser2, WebBrowser3, WebBrowser4 };

// The control names of the elements above ("Panel3", "Image1", "WebBrowser4").
const char* ElementName(TTheoryElement element);
const char* ElementName(TTheoryPicture picture);
const char* ElementName(TTheoryBrowser browser);

// What the navigator asks of the theory window. File names are given as the content names are
// written, UTF-8 with backslashes and a leading one ("\Рисунки\r1.jpg", "\HTML\Tst.htm"); the
// window joins them to the working directory.
class TTheoryView {
public:
    virtual void SetVisible(TTheoryElement element, bool visible) = 0;
    // Throws when the picture cannot be loaded; the area then keeps what it showed.
    virtual void LoadPicture(TTheoryPicture picture, const std::string& file) = 0;
    // Never throws: a missing page is the HTML view's own affair.
    virtual void LoadPage(TTheoryBrowser browser, const std::string& file) = 0;
    // Shows quiz window 1, 2 or 3 and returns at once.
    virtual void OpenQuiz(int section) = 0;
    // Hides the theory window and brings the main window to the front.
    virtual void CloseWindow() = 0;
    virtual ~TTheoryView() = default;
};

// The state machine behind the theory window: thirteen pages, gates at pages 3, 11 and 13 that
// open a section quiz on the first arrival, and the return once a quiz has been passed.
// Every operation carries out its steps in a fixed order; a picture that fails to load stops it
// at that step with the steps before it (a page change included) left done.
class TTheoryNavigator {
public:
    TTheoryNavigator(TTheoryView& view, TCourseState& course);

    // The state the theory window's creation sets up: counters 0, page 1.
    void Start();

    // Renders page n (1..13) by the page table; any other n does nothing.
    void knop(uint8_t n);
    // The gates of pages 3, 11 and 13: each adds 1 to its counter and opens its quiz when the
    // counter is then 1; otherwise it renders its page.
    void vp();
    void vt();
    void re();

    void Next();
    void Back();
    // A section jump, target 1, 2, 4 or 12: the current page is rendered once more (its gate
    // included), then the target page unless it is the current one. Other targets do nothing.
    void JumpTo(uint8_t target);
    // Brings the theory back after quiz 1, 2 or 3 has been passed; other sections do nothing.
    void ReturnFromQuiz(int section);
    // Closes the window, marks the theory done, unlocks the bench.
    void Finish();

    // Counters are plain 8-bit values that wrap from 255 to 0.
    uint8_t TheoryPage = 1;
    uint8_t VpCount = 0;  // set to 100 by the return from section 1
    uint8_t VtCount = 0;  // set to 10 by the return from section 2
    uint8_t ReCount = 0;  // set to 10 by the return from section 3

private:
    TTheoryView& FView;
    TCourseState& FCourse;
};

}  // namespace ortex
