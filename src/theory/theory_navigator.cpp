// The theory pages as tables of view steps, the three gates, the jumps and the returns from quizzes.
#include "theory/theory_navigator.h"

#include <array>
#include <span>

namespace ortex {

namespace {

using E = TTheoryElement;
using P = TTheoryPicture;
using B = TTheoryBrowser;

// Renders a paged view by playing constant tables of steps through Run. Next, Back and JumpTo
// change TheoryPage and pass it to knop, which plays that page's table or hands pages 3, 11 and 13
// to vp, vt and re. Those gates share the view's current screen and count arrivals to decide
// between a quiz and their own table. ReturnFromQuiz renders the current page first, then sets
// page and counter and plays a closing screen. Start must run before a fresh pass, since nothing
// else sets the counters back to 0.
enum class TStepKind : uint8_t { Show, Hide, Picture, Page };

// One call to the view. Target is a TTheoryElement, TTheoryPicture or TTheoryBrowser by Kind.
struct TStep {
    TStepKind Kind;
    // The three enums overlap once cast: 1 means Panel2, Image2 or WebBrowser2, so Target may only
    // be read after Kind.
    uint8_t Target;
    // Null for Show and Hide. The view takes a std::string, which must not be built from null, so
    // Run reads File only for Picture and Page.
    const char* File;
};

constexpr TStep Show(E e) { return {TStepKind::Show, static_cast<uint8_t>(e), nullptr}; }
constexpr TStep Hide(E e) { return {TStepKind::Hide, static_cast<uint8_t>(e), nullptr}; }
constexpr TStep Load(P p, const char* file) { return {TStepKind::Picture, static_cast<uint8_t>(p), file}; }
constexpr TStep Load(B b, const char* file) { return {TStepKind::Page, static_cast<uint8_t>(b), file}; }

using TSteps = std::span<const TStep>;

// Carries out the steps in order; a picture that fails to load throws and leaves the rest undone.
void Run(TTheoryView& view, TSteps steps) {
    for (const TStep& step : steps) {
        switch (step.Kind) {
            case TStepKind::Show:
                view.SetVisible(static_cast<E>(step.Target), true);
                break;
            case TStepKind::Hide:
                view.SetVisible(static_cast<E>(step.Target), false);
                break;
            case TStepKind::Picture:
                view.LoadPicture(static_cast<P>(step.Target), step.File);
                break;
            case TStepKind::Page:
                view.LoadPage(static_cast<B>(step.Target), step.File);
                break;
        }
    }
}

// R1 serves both Page2 and Gate3, R2 and Tsdh serve Page4 and Return1, and Last serves five
// tables; a change here reaches all of those screens.
constexpr const char* R1 = "\\Рисунки\\r1.jpg";
constexpr const char* R2 = "\\Рисунки\\r2.jpg";
constexpr const char* Tst = "\\HTML\\Tst.htm";
constexpr const char* Tsdh = "\\HTML\\Tsdh.htm";
constexpr const char* Last = "\\HTML\\24.htm";

// No table loads WebBrowser2, so rendering page 1 leaves the text in Panel1 as it was. The back
// arrow goes because Back does nothing on page 1.
constexpr TStep Page1[] = {Hide(E::EffectButton2), Show(E::EffectButton3), Show(E::Panel1),
                           Hide(E::Panel2),        Hide(E::Panel3),        Hide(E::Panel4)};
// The jump to page 2 carries out all but the last step, leaving WebBrowser3's text as it was.
constexpr TStep Page2[] = {Show(E::Panel2),     Hide(E::Panel1),        Hide(E::Panel3),
                           Hide(E::Panel4),     Show(E::EffectButton7), Show(E::EffectButton2),
                           Load(P::Image1, R1), Show(E::EffectButton3), Load(B::WebBrowser3, Tst)};
// The panels change before the picture loads, so a failed load leaves Panel3 up with its former
// picture and the page's text not loaded.
constexpr TStep Page4[] = {Show(E::EffectButton2), Show(E::EffectButton3), Show(E::EffectButton8),
                           Show(E::Panel3),        Hide(E::Panel2),        Hide(E::Panel1),
                           Hide(E::Panel4),        Load(P::Image2, R2),    Load(B::WebBrowser4, Tsdh)};
// Pages 5 to 9 are only reached from pages 4 and 10, which have already brought Panel3 up.
constexpr TStep Page5[] = {Load(P::Image2, "\\Рисунки\\r3.jpg"), Load(B::WebBrowser4, "\\HTML\\Tpod.htm")};
constexpr TStep Page6[] = {Load(P::Image2, "\\Рисунки\\r4.jpg"), Load(B::WebBrowser4, "\\HTML\\Tvin.htm")};
constexpr TStep Page7[] = {Load(P::Image2, "\\Рисунки\\r5.jpg"), Load(B::WebBrowser4, "\\HTML\\Tchb.htm")};
constexpr TStep Page8[] = {Load(P::Image2, "\\Рисунки\\r6.jpg"), Load(B::WebBrowser4, "\\HTML\\Tmb.htm")};
constexpr TStep Page9[] = {Load(P::Image2, "\\Рисунки\\r7.jpg"), Load(B::WebBrowser4, "\\HTML\\Tats.htm")};
// Going back from page 11 arrives here with Panel4 up, so this table has to bring Panel3 up
// itself. The picture comes first: if it fails, the panels stay as they were.
constexpr TStep Page10[] = {Load(P::Image2, "\\Рисунки\\r8.jpg"),
                            Load(B::WebBrowser4, "\\HTML\\Ttranz.htm"),
                            Show(E::EffectButton2),
                            Show(E::EffectButton3),
                            Show(E::Panel3),
                            Hide(E::Panel1),
                            Hide(E::Panel2),
                            Hide(E::Panel4)};
constexpr TStep Page12[] = {Show(E::EffectButton9), Show(E::Panel4),       Hide(E::Panel3),
                            Hide(E::Panel1),        Hide(E::Panel2),       Load(B::WebBrowser1, Last),
                            Show(E::EffectButton3), Show(E::EffectButton2)};

// Indexed by page number; the gate pages 3, 11 and 13 have no steps of their own.
constexpr std::array<TSteps, 14> Pages = {
    TSteps{},      TSteps{Page1}, TSteps{Page2}, TSteps{},       TSteps{Page4}, TSteps{Page5},  TSteps{Page6},
    TSteps{Page7}, TSteps{Page8}, TSteps{Page9}, TSteps{Page10}, TSteps{},      TSteps{Page12}, TSteps{}};

// What a gate renders once its quiz has been passed. Page 3 leaves Panel3 and Panel4 as they
// were: Panel2 lies above both.
constexpr TStep Gate3[] = {Hide(E::Panel1),        Show(E::Panel2),     Show(E::EffectButton7),
                           Show(E::EffectButton2), Load(P::Image1, R1), Show(E::EffectButton3)};
// Panel3 may stay visible, because Panel4 lies above it in the window's stack.
constexpr TStep Gate11[] = {Hide(E::Panel1),        Hide(E::Panel2),        Show(E::Panel4),
                            Show(E::EffectButton7), Show(E::EffectButton2), Load(B::WebBrowser1, Last),
                            Show(E::EffectButton3)};
// The only page table that ends the sequence: it trades the next arrow for EffectButton1. No table
// hides EffectButton1 again, so it stays when the user goes back, while pages 12 and 10 show the
// next arrow once more.
constexpr TStep Gate13[] = {Hide(E::Panel1),
                            Hide(E::Panel2),
                            Hide(E::Panel3),
                            Show(E::Panel4),
                            Show(E::EffectButton7),
                            Show(E::EffectButton2),
                            Load(B::WebBrowser1, Last),
                            Show(E::EffectButton1),
                            Hide(E::EffectButton3)};

// The screens the returns from the quizzes bring up, split where a counter is stored.
constexpr TStep Return1[] = {Hide(E::Panel1),        Hide(E::Panel2),       Show(E::EffectButton8),
                             Show(E::Panel3),        Load(P::Image2, R2),   Load(B::WebBrowser4, Tsdh),
                             Show(E::EffectButton7), Show(E::EffectButton2)};
constexpr TStep Return2[] = {Hide(E::Panel1),
                             Hide(E::Panel2),
                             Show(E::EffectButton8),
                             Show(E::Panel4),
                             Load(B::WebBrowser1, Last),
                             Show(E::EffectButton9)};
constexpr TStep Return2End[] = {Show(E::EffectButton7), Show(E::EffectButton2)};
constexpr TStep Return3[] = {Hide(E::Panel1),        Hide(E::Panel2),        Hide(E::Panel3),
                             Show(E::EffectButton8), Show(E::EffectButton9), Load(B::WebBrowser1, Last)};
// Repeats the button state of Gate13, although TheoryPage is 12 by then.
constexpr TStep Return3End[] = {Show(E::Panel4), Show(E::EffectButton7), Show(E::EffectButton2),
                                Hide(E::EffectButton3), Show(E::EffectButton1)};

}  // namespace

// Switches without a default, so that the compiler names an element left without its control.
const char* ElementName(TTheoryElement element) {
    switch (element) {
        case E::Panel1:
            return "Panel1";
        case E::Panel2:
            return "Panel2";
        case E::Panel3:
            return "Panel3";
        case E::Panel4:
            return "Panel4";
        case E::EffectButton1:
            return "EffectButton1";
        case E::EffectButton2:
            return "EffectButton2";
        case E::EffectButton3:
            return "EffectButton3";
        case E::EffectButton7:
            return "EffectButton7";
        case E::EffectButton8:
            return "EffectButton8";
        case E::EffectButton9:
            return "EffectButton9";
        case E::EffectButton10:
            return "EffectButton10";
    }
    // Reached only by a value outside the enum, such as a bad cast; the result is then empty,
    // never null.
    return "";
}

const char* ElementName(TTheoryPicture picture) {
    switch (picture) {
        case P::Image1:
            return "Image1";
        case P::Image2:
            return "Image2";
    }
    return "";
}

const char* ElementName(TTheoryBrowser browser) {
    switch (browser) {
        case B::WebBrowser1:
            return "WebBrowser1";
        case B::WebBrowser2:
            return "WebBrowser2";
        case B::WebBrowser3:
            return "WebBrowser3";
        case B::WebBrowser4:
            return "WebBrowser4";
    }
    return "";
}

// Keeps references only, so the view and the course must outlive the navigator. Nothing is
// rendered here.
TTheoryNavigator::TTheoryNavigator(TTheoryView& view, TCourseState& course) : FView(view), FCourse(course) {}

// Makes no call to the view; it only arms the three gates again, so that the next arrival at each
// opens its quiz.
void TTheoryNavigator::Start() {
    ReCount = 0;
    VtCount = 0;
    VpCount = 0;
    TheoryPage = 1;
}

void TTheoryNavigator::knop(uint8_t n) {
    switch (n) {
        case 3:
            vp();
            break;
        case 11:
            vt();
            break;
        case 13:
            re();
            break;
        default:
            // The range test keeps the index inside the 14 entries of Pages; 0 and anything above
            // 13 fall through without effect.
            if (n >= 1 && n <= 13) Run(FView, Pages[n]);
            break;
    }
}

void TTheoryNavigator::vp() {
    ++VpCount;
    // Only the count is tested, not whether the quiz was passed: a second arrival makes it 2 and
    // renders the page. On the first, the previous page stays on screen while TheoryPage is
    // already 3.
    if (VpCount == 1) {
        FView.OpenQuiz(1);
        return;
    }
    Run(FView, Gate3);
}

void TTheoryNavigator::vt() {
    ++VtCount;
    if (VtCount == 1) {
        FView.OpenQuiz(2);
        return;
    }
    Run(FView, Gate11);
}

// The first arrival leaves ReCount at 2, so the return from the quiz, which renders page 13
// once more, finds 3 and not 1.
void TTheoryNavigator::re() {
    ++ReCount;
    if (ReCount == 1) {
        ++ReCount;
        FView.OpenQuiz(3);
        return;
    }
    Run(FView, Gate13);
}

void TTheoryNavigator::Next() {
    // Page 12 may still advance to 13, the last page; from 13 the call does nothing.
    if (TheoryPage > 12) return;
    ++TheoryPage;
    knop(TheoryPage);
}

void TTheoryNavigator::Back() {
    if (TheoryPage < 2) return;
    --TheoryPage;
    knop(TheoryPage);
}

void TTheoryNavigator::JumpTo(uint8_t target) {
    // Tested before anything is rendered, so a refused target does not advance a gate's counter.
    if (target != 1 && target != 2 && target != 4 && target != 12) return;
    // On a gate page this counts as another arrival: jumping from page 3 while its quiz is open
    // takes VpCount from 1 to 2 and plays Gate3 before the target.
    knop(TheoryPage);
    if (TheoryPage == target) return;
    TheoryPage = target;
    if (target == 2) {
        const TSteps page2 = Pages[2];
        // Plays 8 of the 9 steps, so the WebBrowser3 load must remain last in Page2. A jump made
        // while already on page 2 has played all 9 through knop above.
        Run(FView, page2.first(page2.size() - 1));
    } else {
        knop(target);
    }
}

void TTheoryNavigator::ReturnFromQuiz(int section) {
    switch (section) {
        case 1:
            FView.SetVisible(E::Panel3, true);
            // Must precede the new page number, as it renders the page the quiz was opened from.
            // Coming from page 3, VpCount goes from 1 to 2, so Gate3 is played instead of the quiz
            // opening again.
            knop(TheoryPage);
            TheoryPage = 4;
            // Stored before Return1, whose picture may throw, so page and counter hold even then.
            // The next arrival at page 3 makes it 101 and renders.
            VpCount = 100;
            Run(FView, Return1);
            break;
        case 2:
            FView.SetVisible(E::Panel3, true);
            knop(TheoryPage);
            TheoryPage = 12;
            Run(FView, Return2);
            VtCount = 10;
            Run(FView, Return2End);
            break;
        case 3:
            FView.SetVisible(E::Panel4, true);
            knop(TheoryPage);
            // Page 12, not 13: Back then leads to page 11, and Next leads to 13, where ReCount
            // goes from 10 to 11 and Gate13 is rendered.
            TheoryPage = 12;
            Run(FView, Return3);
            ReCount = 10;
            Run(FView, Return3End);
            break;
        default:
            break;
    }
}

// Leaves TheoryPage and the counters as they are; they keep their values until Start is called.
void TTheoryNavigator::Finish() {
    FView.CloseWindow();
    FCourse.MarkDone(csTheory);
    FCourse.Unlock(csBench);
}

}  // namespace ortex
