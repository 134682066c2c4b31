// The theory navigator driven through a recording view: what each step, gate, jump, return and failure
// leaves on the student's screen.
#include "theory/theory_navigator.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ortex {
namespace {

using E = TTheoryElement;
using TCalls = std::vector<std::string>;

// Logs every call as a short line and keeps what the student would see: which elements are
// visible and what each picture area and HTML view holds. One chosen picture file fails.
class TRecordingView : public TTheoryView {
public:
    // Gives all four panels an entry, because SeenPanel reads them with at(), which throws for a
    // missing key. Panel1 and Panel2 both start visible, and Panel1 counts as seen because it is
    // asked first.
    TRecordingView() {
        // The theory window's state after its creation: page 1 on screen.
        for (E e : {E::Panel1, E::Panel2, E::EffectButton3, E::EffectButton10}) Visible[e] = true;
        for (E e : {E::Panel3, E::Panel4, E::EffectButton1, E::EffectButton2, E::EffectButton7,
                    E::EffectButton8, E::EffectButton9}) {
            Visible[e] = false;
        }
        // WebBrowser3 gets no entry, so ScreenOf shows it as "-" until a page is loaded there.
        Holds["WebBrowser2"] = "html\\har.htm";
        Holds["Image1"] = "\\Рисунки\\r1.jpg";
    }

    void SetVisible(TTheoryElement element, bool visible) override {
        Calls.push_back(std::string(visible ? "show " : "hide ") + ElementName(element));
        Visible[element] = visible;
    }
    void LoadPicture(TTheoryPicture picture, const std::string& file) override {
        // The failure is logged before the throw and Holds is left alone, so tests find the
        // failing load as the last call and the old picture still in place.
        if (file == FailingFile) {
            Calls.push_back(std::string(ElementName(picture)) + " <- " + file + " fails");
            throw std::runtime_error("cannot load " + file);
        }
        Calls.push_back(std::string(ElementName(picture)) + " <- " + file);
        Holds[ElementName(picture)] = file;
    }
    void LoadPage(TTheoryBrowser browser, const std::string& file) override {
        Calls.push_back(std::string(ElementName(browser)) + " <- " + file);
        Holds[ElementName(browser)] = file;
    }
    void OpenQuiz(int section) override {
        Calls.push_back("quiz " + std::to_string(section));
        // Keeps the last section until a test sets it back to 0; nothing here clears it when the
        // quiz is passed.
        OpenedQuiz = section;
    }
    // Only logged: visibility and contents stay as they were.
    void CloseWindow() override { Calls.push_back("close"); }

    // The highest visible panel in the stacking order Panel1, Panel2, Panel4, Panel3.
    std::string SeenPanel() const {
        // Panel4 is asked before Panel3, so with both visible the answer is Panel4.
        for (E e : {E::Panel1, E::Panel2, E::Panel4, E::Panel3}) {
            if (Visible.at(e)) return ElementName(e);
        }
        return "none";
    }

    // TRecordingMenu writes into this same list, which puts window and menu calls in one sequence.
    TCalls Calls;
    std::map<TTheoryElement, bool> Visible;
    // Keyed by element name, because picture areas and browsers have different types and share
    // this one map.
    std::map<std::string, std::string> Holds;
    std::string FailingFile;
    int OpenedQuiz = 0;
};

// Indexed by the stage's value, so the order must follow TCourseStage.
const char* const StageNames[] = {"csIntro", "csTheory", "csBench", "csTask", "csTest"};

// The main window's menu buttons, logging into the view's call list so that the order of
// closing, marking and unlocking shows in one place.
class TRecordingMenu : public TMenuButtons {
public:
    // Keeps a reference to the list, so the view that owns it must outlive this menu.
    explicit TRecordingMenu(TCalls& calls) : FCalls(calls) {}
    void ShowStageButton(TCourseStage stage) override {
        FCalls.push_back(std::string("unlock ") + StageNames[stage]);
    }
    void LoadDonePicture(TCourseStage stage, const std::string& path) override {
        // As with a failing picture in the view, the attempt is logged first and then thrown.
        if (Fails) {
            FCalls.push_back(std::string("done ") + StageNames[stage] + " fails");
            throw std::runtime_error("cannot load " + path);
        }
        FCalls.push_back(std::string("done ") + StageNames[stage] + " " + path);
    }
    bool Fails = false;

private:
    TCalls& FCalls;
};

// A navigator in its starting state over a recording view and a real course state.
struct TTheoryFixture {
    // Relies on the member order below: View exists before Menu takes its call list, and View and
    // Course before Nav takes them. The "/lesson" root turns up again in the done picture's path.
    TTheoryFixture() : Course([] { return std::string("/lesson"); }), Menu(View.Calls), Nav(View, Course) {
        Course.SetMenu(&Menu);
        Nav.Start();
    }

    // Runs a script of space-separated operations: next, back, jump:N, return:N, knop:N, vp,
    // vt, re, finish; "op*K" repeats an operation K times.
    void Run(const std::string& script) {
        // Reading by words skips repeated spaces, and an empty script runs nothing, as the cases
        // that begin on page 1 need.
        std::istringstream in(script);
        std::string word;
        while (in >> word) {
            int times = 1;
            // "next*6" becomes "next" with six repeats. Without a star the word runs once.
            if (const auto star = word.find('*'); star != std::string::npos) {
                times = std::stoi(word.substr(star + 1));
                word.resize(star);
            }
            // An exception leaves Run at once and the rest of the script is not done, so the state
            // seen afterwards is that of the failed step.
            for (int i = 0; i < times; ++i) Do(word);
        }
    }

    void Do(const std::string& op) {
        // Splits "jump:12" into "jump" and 12. Without a colon the whole word is the name and the
        // argument is 0. An unknown name throws invalid_argument, which is not a runtime_error, so
        // a typing error cannot pass for an expected picture failure.
        const auto colon = op.find(':');
        const std::string name = op.substr(0, colon);
        const int arg = colon == std::string::npos ? 0 : std::stoi(op.substr(colon + 1));
        if (name == "next")
            Nav.Next();
        else if (name == "back")
            Nav.Back();
        else if (name == "jump")
            Nav.JumpTo(static_cast<uint8_t>(arg));
        else if (name == "return")
            Nav.ReturnFromQuiz(arg);
        else if (name == "knop")
            Nav.knop(static_cast<uint8_t>(arg));
        else if (name == "vp")
            Nav.vp();
        else if (name == "vt")
            Nav.vt();
        else if (name == "re")
            Nav.re();
        else if (name == "finish")
            Nav.Finish();
        else
            throw std::invalid_argument("unknown operation " + op);
    }

    // Declared in order of dependence: Menu refers to View.Calls, and Nav to View and Course.
    TRecordingView View;
    TCourseState Course;
    TRecordingMenu Menu;
    TTheoryNavigator Nav;
};

// Joins call lists in the given order, so that a repeated sequence can be written once.
TCalls Cat(std::initializer_list<TCalls> parts) {
    TCalls all;
    for (const TCalls& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Scripts that bring the navigator to the usual places of a pass.
const std::string InQuiz1 = "next next";
// These strings are built at start-up in the order they are defined, so each must stand below the
// one it extends and above the case tables that use it.
const std::string AtPage4 = InQuiz1 + " return:1";
// Six steps from page 4 give page 10, the last page before the second quiz.
const std::string AtPage10 = AtPage4 + " next*6";
const std::string InQuiz2 = AtPage10 + " next";
// The return moves past the gate page: quiz 2 opened on page 11, and passing it leads to page 12.
const std::string AtPage12 = InQuiz2 + " return:2";
const std::string InQuiz3 = AtPage12 + " next";
// Ends on page 12 and not 13: the return from section 3 steps back one page. The counters then
// stand at 100, 10 and 10.
const std::string AfterQuiz3 = InQuiz3 + " return:3";

struct TState {
    // Held as int, since an 8-bit counter sent to a stream would print as a character.
    int Page, Vp, Vt, Re;
    bool operator==(const TState&) const = default;
};
// GoogleTest finds this by argument type, so it must stay in the same namespace as TState.
void PrintTo(const TState& s, std::ostream* os) {
    *os << "page " << s.Page << ", vp " << s.Vp << ", vt " << s.Vt << ", re " << s.Re;
}
TState StateOf(const TTheoryNavigator& nav) {
    return {nav.TheoryPage, nav.VpCount, nav.VtCount, nav.ReCount};
}

// What the student sees: the top panel, what its picture and page hold, and the buttons shown.
struct TScreen {
    std::string Panel;
    // File names without their folders, in the panel's order, with "-" for an area that holds
    // nothing.
    std::string Shows;
    std::string Buttons;
    bool operator==(const TScreen&) const = default;
};
void PrintTo(const TScreen& s, std::ostream* os) {
    *os << s.Panel << " [" << s.Shows << "] buttons " << s.Buttons;
}

// The view is not const because operator[] on Holds and Visible may add an entry; an area never
// loaded becomes an empty one and is shown as "-".
TScreen ScreenOf(TRecordingView& view) {
    // Only the areas on the top panel are reported, so old contents on a covered panel do not
    // affect a case.
    static const std::map<std::string, std::vector<std::string>> Content = {
        {"Panel1", {"WebBrowser2"}},
        {"Panel2", {"Image1", "WebBrowser3"}},
        {"Panel3", {"Image2", "WebBrowser4"}},
        {"Panel4", {"WebBrowser1"}}};
    TScreen screen{view.SeenPanel(), "", ""};
    for (const std::string& element : Content.at(screen.Panel)) {
        if (!screen.Shows.empty()) screen.Shows += " ";
        const std::string& file = view.Holds[element];
        // Cuts after the last backslash. With no backslash find_last_of returns npos, and npos + 1
        // wraps to 0, which keeps the whole name.
        screen.Shows += file.empty() ? "-" : file.substr(file.find_last_of('\\') + 1);
    }
    for (E e : {E::EffectButton1, E::EffectButton2, E::EffectButton3, E::EffectButton7, E::EffectButton8,
                E::EffectButton9, E::EffectButton10}) {
        if (!view.Visible[e]) continue;
        if (!screen.Buttons.empty()) screen.Buttons += " ";
        // Drops the 12 characters of "EffectButton", leaving "10" for EffectButton10.
        screen.Buttons += std::string(ElementName(e)).substr(std::string("EffectButton").size());
    }
    return screen;
}

struct TStepCase {
    const char* Name;
    std::string Before;  // brings the navigator there
    std::string Ops;     // the operations judged
    // With nullptr the case demands that no quiz opens at all.
    const char* Quiz;    // the quiz they open, or nullptr
    // The counters show how often a gate ran. After quiz 1 vp is 100; going back to page 3 makes
    // it 101, and a jump from there draws page 3 once more before moving, giving 102.
    TState After;
    TScreen Screen;
};

// Buttons: 1 "Меню", 2 back, 3 next, 7 8 9 the section jumps, 10 "Общие параметры".
const TStepCase StepCases[] = {
    {"BackOnPage1DoesNothing", "", "back", nullptr, {1, 0, 0, 0}, {"Panel1", "har.htm", "3 10"}},
    {"NextFromStartShowsPage2", "", "next", nullptr, {2, 0, 0, 0}, {"Panel2", "r1.jpg Tst.htm", "2 3 7 10"}},
    {"FirstArrivalAtPage3OpensQuiz1AndKeepsPage2",
     "next",
     "next",
     "quiz 1",
     {3, 1, 0, 0},
     {"Panel2", "r1.jpg Tst.htm", "2 3 7 10"}},
    {"ReturnFromSection1ShowsPage4",
     InQuiz1,
     "return:1",
     nullptr,
     {4, 100, 0, 0},
     {"Panel3", "r2.jpg Tsdh.htm", "2 3 7 8 10"}},
    {"BackFromPage4AfterQuiz1ShowsPage3WithoutQuiz",
     AtPage4,
     "back",
     nullptr,
     {3, 101, 0, 0},
     {"Panel2", "r1.jpg Tst.htm", "2 3 7 8 10"}},
    {"JumpToPage1FromPage3",
     AtPage4 + " back",
     "jump:1",
     nullptr,
     {1, 102, 0, 0},
     {"Panel1", "har.htm", "3 7 8 10"}},
    {"JumpWhileQuiz1IsOpenRunsTheGateAgain",
     InQuiz1,
     "jump:1",
     nullptr,
     {1, 2, 0, 0},
     {"Panel1", "har.htm", "3 7 10"}},
    {"JumpToShownPage2", "next", "jump:2", nullptr, {2, 0, 0, 0}, {"Panel2", "r1.jpg Tst.htm", "2 3 7 10"}},
    {"JumpToShownPage4",
     AtPage4,
     "jump:4",
     nullptr,
     {4, 100, 0, 0},
     {"Panel3", "r2.jpg Tsdh.htm", "2 3 7 8 10"}},
    {"JumpToPage2LeavesItsTextAlone",
     AtPage4,
     "jump:2",
     nullptr,
     {2, 100, 0, 0},
     {"Panel2", "r1.jpg Tst.htm", "2 3 7 8 10"}},
    {"JumpToPage4FromPage12",
     AtPage12,
     "jump:4",
     nullptr,
     {4, 100, 10, 0},
     {"Panel3", "r2.jpg Tsdh.htm", "2 3 7 8 9 10"}},
    {"JumpToPage12FromPage4",
     AtPage4,
     "jump:12",
     nullptr,
     {12, 100, 0, 0},
     {"Panel4", "24.htm", "2 3 7 8 9 10"}},
    {"PagesFrom5To10ByNext",
     AtPage4,
     "next*6",
     nullptr,
     {10, 100, 0, 0},
     {"Panel3", "r8.jpg Ttranz.htm", "2 3 7 8 10"}},
    {"FirstArrivalAtPage11OpensQuiz2AndKeepsPage10",
     AtPage10,
     "next",
     "quiz 2",
     {11, 100, 1, 0},
     {"Panel3", "r8.jpg Ttranz.htm", "2 3 7 8 10"}},
    {"ReturnFromSection2ShowsPage12",
     InQuiz2,
     "return:2",
     nullptr,
     {12, 100, 10, 0},
     {"Panel4", "24.htm", "2 3 7 8 9 10"}},
    {"FirstArrivalAtPage13OpensQuiz3WithTheDoubleStep",
     AtPage12,
     "next",
     "quiz 3",
     {13, 100, 10, 2},
     {"Panel4", "24.htm", "2 3 7 8 9 10"}},
    {"NextOnPage13DoesNothing",
     InQuiz3,
     "next",
     nullptr,
     {13, 100, 10, 2},
     {"Panel4", "24.htm", "2 3 7 8 9 10"}},
    {"ReturnFromSection3ShowsTheLastPageOnPage12",
     InQuiz3,
     "return:3",
     nullptr,
     {12, 100, 10, 10},
     {"Panel4", "24.htm", "1 2 7 8 9 10"}},
    {"AfterSection3BackThenNextTwiceReachesPage13WithoutQuiz",
     AfterQuiz3,
     "back next next",
     nullptr,
     {13, 100, 11, 11},
     {"Panel4", "24.htm", "1 2 7 8 9 10"}},
    {"JumpToPage12FromPage13",
     AfterQuiz3 + " back next next",
     "jump:12",
     nullptr,
     {12, 100, 11, 12},
     {"Panel4", "24.htm", "1 2 3 7 8 9 10"}},
    {"JumpToPage12RightAfterSection3StopsThere",
     AfterQuiz3,
     "jump:12",
     nullptr,
     {12, 100, 10, 10},
     {"Panel4", "24.htm", "1 2 3 7 8 9 10"}},
    {"KnopOutsideThePagesDoesNothing",
     AtPage4,
     "knop:0 knop:14 knop:255",
     nullptr,
     {4, 100, 0, 0},
     {"Panel3", "r2.jpg Tsdh.htm", "2 3 7 8 10"}},
    {"UnknownJumpTargetsAndSectionsDoNothing",
     AtPage4,
     "jump:3 jump:0 return:0 return:4",
     nullptr,
     {4, 100, 0, 0},
     {"Panel3", "r2.jpg Tsdh.htm", "2 3 7 8 10"}},
};

// Prints the case name in test output in place of the struct's raw bytes.
void PrintTo(const TStepCase& c, std::ostream* os) { *os << c.Name; }

class TheoryStepTest : public ::testing::TestWithParam<TStepCase> {};

TEST_P(TheoryStepTest, StateAndScreen) {
    const TStepCase& c = GetParam();
    TTheoryFixture f;
    f.Run(c.Before);
    // Forgets the calls made on the way, so a quiz opened by Before is not taken for one opened by
    // Ops.
    f.View.Calls.clear();
    f.Run(c.Ops);
    const bool opened = std::find(f.View.Calls.begin(), f.View.Calls.end(),
                                  c.Quiz ? std::string(c.Quiz) : std::string("quiz")) != f.View.Calls.end();
    if (c.Quiz) {
        EXPECT_TRUE(opened) << c.Quiz;
    } else {
        // Compares the beginning of the line only, because the logged call carries its section, as
        // in "quiz 2".
        for (const std::string& call : f.View.Calls) EXPECT_NE(call.rfind("quiz", 0), 0u) << call;
    }
    EXPECT_EQ(StateOf(f.Nav), c.After);
    EXPECT_EQ(ScreenOf(f.View), c.Screen);
}

// The Name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Navigator, TheoryStepTest, ::testing::ValuesIn(StepCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TheoryNavigator, StartSetsPage1AndClearsCounters) {
    TTheoryFixture f;
    // Moves the page and all three counters away from their starting values first, so that the
    // second Start has something to reset.
    f.Run(AfterQuiz3);
    f.Nav.Start();
    EXPECT_EQ(StateOf(f.Nav), (TState{1, 0, 0, 0}));
}

TEST(TheoryNavigator, AfterSection3MenuStaysAndNextArrowIsGone) {
    TTheoryFixture f;
    f.Run(AfterQuiz3);
    EXPECT_TRUE(f.View.Visible[E::EffectButton1]);
    EXPECT_FALSE(f.View.Visible[E::EffectButton3]);
    // The jump lands on the page already shown, yet it brings the Next arrow back and leaves the
    // menu button visible.
    f.Run("jump:12");
    EXPECT_TRUE(f.View.Visible[E::EffectButton1]);
    EXPECT_TRUE(f.View.Visible[E::EffectButton3]);
}

TEST(TheoryNavigator, JumpToPage4ReplacesWhateverTextWasThere) {
    TTheoryFixture f;
    f.Run(AtPage12);
    // Page 12 lies on another panel, so this browser still holds the text of page 10, and the jump
    // has to replace both picture and text.
    EXPECT_EQ(f.View.Holds["WebBrowser4"], "\\HTML\\Ttranz.htm");
    f.Run("jump:4");
    EXPECT_EQ(f.View.Holds["Image2"], "\\Рисунки\\r2.jpg");
    EXPECT_EQ(f.View.Holds["WebBrowser4"], "\\HTML\\Tsdh.htm");
}

// After a pass's return the counter holds 100 or 10; every later run adds 1, and when the 8-bit
// counter wraps round to 1 the quiz opens again.
struct TWrapCase {
    const char* Name;
    std::string Before;
    std::string Gate;
    // A pointer to member lets one test body read whichever of the three counters the case is
    // about.
    uint8_t TTheoryNavigator::*Counter;
    // The runs needed from the value set by the return: 100 + 155 = 255 for vp, 10 + 245 = 255 for
    // vt and re.
    int RunsTo255;
    const char* Quiz;
};

const TWrapCase WrapCases[] = {
    {"Vp", AtPage4, "vp", &TTheoryNavigator::VpCount, 155, "quiz 1"},
    {"Vt", AtPage12, "vt", &TTheoryNavigator::VtCount, 245, "quiz 2"},
    {"Re", AfterQuiz3, "re", &TTheoryNavigator::ReCount, 245, "quiz 3"},
};

class TheoryWrapTest : public ::testing::TestWithParam<TWrapCase> {};

TEST_P(TheoryWrapTest, CounterWrapsAndReopensTheQuiz) {
    const TWrapCase& c = GetParam();
    TTheoryFixture f;
    f.Run(c.Before);
    // Before passed at least one quiz, so the record must be cleared before checking that none
    // opens.
    f.View.OpenedQuiz = 0;
    // Builds a script such as "vp*155" and so runs the gate directly, without moving between
    // pages.
    f.Run(c.Gate + "*" + std::to_string(c.RunsTo255));
    EXPECT_EQ(f.Nav.*c.Counter, 255);
    EXPECT_EQ(f.View.OpenedQuiz, 0);

    f.View.Calls.clear();
    f.Run(c.Gate);  // run RunsTo255 + 1 wraps to 0: the page is rendered
    EXPECT_EQ(f.Nav.*c.Counter, 0);
    EXPECT_EQ(f.View.OpenedQuiz, 0);
    EXPECT_FALSE(f.View.Calls.empty());

    f.View.Calls.clear();
    f.Run(c.Gate);  // the next run reaches 1 and opens the quiz again
    // The whole list is compared: opening the quiz is the only call, so the page is not drawn on
    // that run.
    EXPECT_EQ(f.View.Calls, TCalls{c.Quiz});
}

INSTANTIATE_TEST_SUITE_P(Navigator, TheoryWrapTest, ::testing::ValuesIn(WrapCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TheoryNavigator, ReGateWrapsToTwoWhenItReopensQuiz3) {
    TTheoryFixture f;
    // From 10, run 245 reaches 255, run 246 gives 0, and run 247 gives 1, opens the quiz and steps
    // once more to 2, the same value as on the first arrival at page 13.
    f.Run(AfterQuiz3 + " re*247");
    EXPECT_EQ(f.Nav.ReCount, 2);
}

// A picture that fails stops the operation at that step: the failing load is the last thing done,
// and what was done before it stays on the screen.
struct TFailCase {
    const char* Name;
    std::string Before;
    // The full path as passed to LoadPicture, since the view compares it whole.
    std::string FailingFile;
    std::string Op;
    TState After;
    TScreen Screen;
};

// The rows fix the order of work. The page number changes before the picture loads, and the text
// follows the picture: going back from page 6 with r3.jpg failing leaves page 5 current while
// r4.jpg and Tvin.htm still show. A return from section 1 first draws page 3, raising vp from 1 to
// 2, and only then sets 100 and goes on to page 4, so the point of failure decides which of these
// values remains.
const TFailCase FailCases[] = {
    {"NextStopsOnPage2Picture",
     "",
     "\\Рисунки\\r1.jpg",
     "next",
     {2, 0, 0, 0},
     {"Panel2", "r1.jpg -", "2 3 7 10"}},
    {"BackStopsOnPage5Picture",
     AtPage4 + " next*2",
     "\\Рисунки\\r3.jpg",
     "back",
     {5, 100, 0, 0},
     {"Panel3", "r4.jpg Tvin.htm", "2 3 7 8 10"}},
    {"JumpStopsOnTargetPicture",
     AtPage12,
     "\\Рисунки\\r2.jpg",
     "jump:4",
     {4, 100, 10, 0},
     {"Panel3", "r8.jpg Ttranz.htm", "2 3 7 8 9 10"}},
    {"JumpStopsOnCurrentPagePictureBeforeMoving",
     AtPage4 + " back",
     "\\Рисунки\\r1.jpg",
     "jump:12",
     {3, 102, 0, 0},
     {"Panel2", "r1.jpg Tst.htm", "2 3 7 8 10"}},
    {"ReturnFromSection1StopsInsidePage3",
     InQuiz1,
     "\\Рисунки\\r1.jpg",
     "return:1",
     {3, 2, 0, 0},
     {"Panel2", "r1.jpg Tst.htm", "2 3 7 10"}},
    {"ReturnFromSection1StopsOnPage4Picture",
     InQuiz1,
     "\\Рисунки\\r2.jpg",
     "return:1",
     {4, 100, 0, 0},
     {"Panel3", "- -", "2 3 7 8 10"}},
};

void PrintTo(const TFailCase& c, std::ostream* os) { *os << c.Name; }

class TheoryFailTest : public ::testing::TestWithParam<TFailCase> {};

TEST_P(TheoryFailTest, StopsAtTheFailingPicture) {
    const TFailCase& c = GetParam();
    TTheoryFixture f;
    f.Run(c.Before);
    f.View.Calls.clear();
    // Set only after Before has run, because the way there may load the same picture without
    // failing.
    f.View.FailingFile = c.FailingFile;
    EXPECT_THROW(f.Run(c.Op), std::runtime_error);
    // Must stop the test here, as back() on an empty list is undefined.
    ASSERT_FALSE(f.View.Calls.empty());
    // Takes the last six characters, the length of " fails" with its space.
    EXPECT_EQ(f.View.Calls.back().substr(f.View.Calls.back().size() - 6), " fails");
    EXPECT_EQ(StateOf(f.Nav), c.After);
    EXPECT_EQ(ScreenOf(f.View), c.Screen);
}

INSTANTIATE_TEST_SUITE_P(Navigator, TheoryFailTest, ::testing::ValuesIn(FailCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TheoryNavigator, FinishClosesMarksAndUnlocksAndKeepsThePage) {
    TTheoryFixture f;
    f.Run(AfterQuiz3);
    f.View.Calls.clear();
    // The second finish repeats the same three calls, so a stage already marked done is marked and
    // unlocked again.
    f.Run("finish finish");
    const TCalls once = {"close", "done csTheory /lesson/Рисунки/Button/z2.3.bmp", "unlock csBench"};
    EXPECT_EQ(f.View.Calls, Cat({once, once}));
    EXPECT_TRUE(f.Course.Done[csTheory]);
    EXPECT_TRUE(f.Course.Unlocked[csBench]);
    EXPECT_EQ(StateOf(f.Nav), (TState{12, 100, 10, 10}));
}

TEST(TheoryNavigator, FailingDonePictureLeavesTheBenchLockedUntilALaterFinish) {
    TTheoryFixture f;
    f.Run(AfterQuiz3);
    f.View.Calls.clear();
    f.Menu.Fails = true;
    EXPECT_THROW(f.Nav.Finish(), std::runtime_error);
    // The window closes before the picture is loaded, so it is already closed when the load fails.
    // The missing "unlock" line shows that unlocking comes after the picture.
    EXPECT_EQ(f.View.Calls, (TCalls{"close", "done csTheory fails"}));
    EXPECT_FALSE(f.Course.Done[csTheory]);
    EXPECT_FALSE(f.Course.Unlocked[csBench]);

    f.Menu.Fails = false;
    // Works from the same navigator without a new pass through the theory.
    f.Nav.Finish();
    EXPECT_TRUE(f.Course.Done[csTheory]);
    EXPECT_TRUE(f.Course.Unlocked[csBench]);
}

// What a page on each panel must hold, for pages 1 to 13.
std::string PanelOf(int page) {
    // Each test relies on the ones above it: pages 2 and 3 share Panel2, 4 to 10 Panel3, and 11 to
    // 13 fall through to Panel4.
    if (page == 1) return "Panel1";
    if (page <= 3) return "Panel2";
    if (page <= 10) return "Panel3";
    return "Panel4";
}
// Texts of pages 4 to 10, indexed by page - 4: page 4 is entry 0 and page 10 entry 6.
const char* const Page3Texts[] = {"\\HTML\\Tsdh.htm",  "\\HTML\\Tpod.htm", "\\HTML\\Tvin.htm",
                                  "\\HTML\\Tchb.htm",  "\\HTML\\Tmb.htm",  "\\HTML\\Tats.htm",
                                  "\\HTML\\Ttranz.htm"};

// A long walk of arrows and jumps, passing each quiz as soon as it opens. Whenever no quiz is
// open, the screen must show the current page with its own content and buttons.
TEST(TheoryNavigator, RandomWalkKeepsTheScreenOnTheCurrentPage) {
    TTheoryFixture f;
    // A fixed seed, with the remainder taken directly from the generator, gives the same walk on
    // each platform; the results of the standard distributions may differ between libraries.
    std::mt19937 gen(20240611);
    // Next takes three of the eight places, which pushes the walk forward through the gates
    // against the jumps back.
    const char* const ops[] = {"next", "next", "next", "back", "jump:1", "jump:2", "jump:4", "jump:12"};
    bool everShown[4] = {};
    // Parallel to everShown: entry i of one describes entry i of the other.
    const E grows[4] = {E::EffectButton1, E::EffectButton7, E::EffectButton8, E::EffectButton9};
    for (int step = 0; step < 3000; ++step) {
        const std::string op = ops[gen() % std::size(ops)];
        // Cleared before each step, so a value other than 0 afterwards means that this very step
        // opened a quiz.
        f.View.OpenedQuiz = 0;
        f.Run(op);
        if (f.View.OpenedQuiz != 0) {
            // Arriving by the Next arrow, the page before the gate stays on screen.
            if (op == "next") {
                // The gate page is already current but not drawn: at page 11 the student still
                // sees page 10 on Panel3.
                EXPECT_EQ(f.View.SeenPanel(), PanelOf(f.Nav.TheoryPage - 1)) << "step " << step;
            }
            f.Run("return:" + std::to_string(f.View.OpenedQuiz));
        }
        // Read after the return, which has moved the page on; the checks below are about the page
        // shown now.
        const int page = f.Nav.TheoryPage;
        SCOPED_TRACE("step " + std::to_string(step) + " " + op + " page " + std::to_string(page));
        // Ends the walk at the first wrong panel, since the content checks after it would only
        // repeat the same failure.
        ASSERT_EQ(f.View.SeenPanel(), PanelOf(page));
        if (page >= 2 && page <= 3) {
            EXPECT_EQ(f.View.Holds["Image1"], "\\Рисунки\\r1.jpg");
        }
        if (page >= 4 && page <= 10) {
            // Picture numbers trail the page by two: page 4 shows r2.jpg and page 10 shows r8.jpg.
            EXPECT_EQ(f.View.Holds["Image2"], "\\Рисунки\\r" + std::to_string(page - 2) + ".jpg");
            EXPECT_EQ(f.View.Holds["WebBrowser4"], Page3Texts[page - 4]);
        }
        if (page >= 11) {
            EXPECT_EQ(f.View.Holds["WebBrowser1"], "\\HTML\\24.htm");
        }
        EXPECT_EQ(f.View.Visible[E::EffectButton2], page != 1);
        // Not checked on pages 12 and 13, where the arrow depends on the way taken: it is gone
        // after the return from section 3 and back after a jump to page 12.
        if (page <= 11) {
            EXPECT_TRUE(f.View.Visible[E::EffectButton3]);
        }
        EXPECT_TRUE(f.View.Visible[E::EffectButton10]);
        for (int i = 0; i < 4; ++i) {
            // These four buttons may appear at different times, but once seen they must stay
            // visible to the end of the walk.
            if (everShown[i]) {
                EXPECT_TRUE(f.View.Visible[grows[i]]) << ElementName(grows[i]);
            }
            everShown[i] = everShown[i] || f.View.Visible[grows[i]];
        }
    }
    // Proves that the walk got far enough: in the step cases EffectButton1 first appears on the
    // return from section 3.
    EXPECT_TRUE(everShown[0]);
}

}  // namespace
}  // namespace ortex
