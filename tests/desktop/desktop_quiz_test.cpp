// The section quiz at a real desktop: a title bar without buttons, no minimising, no restoring
// from maximised, and the gate over the theory holding by every route a desktop offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "desktop/desktop_fixture.h"

using namespace ortex::desktop;

namespace {

const char* const Quiz1 = "Вопросы раздела \"Структурная схема\"";
const char* const Quiz2 = "Вопросы раздела \"Типы соединений\"";

// Registered, introduction finished, theory opened and its Next arrow pressed up to the first
// gate: the first quiz lies over the theory.
class TQuizDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        Lesson.Register("Сидоров", "Семён", "ТК-22");
        Menu = Lesson.Menu();
        ASSERT_TRUE(Lesson.FinishIntroduction());
        Theory = Lesson.OpenTheory();
        ASSERT_NE(Theory, 0u);
        ASSERT_TRUE(Desktop.WaitFor([&] {
            PressNext();
            return Desktop.Find(Quiz1) != 0;
        }));
        Quiz = Desktop.WaitForWindow(Quiz1);
        Desktop.Keep(Desktop.Screenshot(), "quiz1");
    }

    void PressNext() { Lesson.PressTheoryNext(Theory); }

    bool QuizOnTop() {
        return Desktop.WaitFor([&] { return Desktop.WmState(Quiz) == WmNormal && Desktop.Top() == Quiz; });
    }

    // After a minimise the quiz is back on screen and above the theory it guards; the window
    // manager may meanwhile have given the focus, and the top, to the menu, which the quiz does
    // not block.
    bool QuizBackAboveTheory() {
        return Desktop.WaitFor([&] {
            if (Desktop.WmState(Quiz) != WmNormal) return false;
            const std::vector<Window> stacking = Desktop.Stacking();
            const auto quiz = std::find(stacking.begin(), stacking.end(), Quiz);
            const auto theory = std::find(stacking.begin(), stacking.end(), Theory);
            return quiz != stacking.end() && (theory == stacking.end() || quiz > theory);
        });
    }

    TDesktop Desktop;
    TLesson Lesson{Desktop};
    Window Menu = 0, Theory = 0, Quiz = 0;
};

}  // namespace

TEST_F(TQuizDesktop, QuizHasATitleBarWithoutButtonsAndCannotBeMinimisedOrClosed) {
    EXPECT_EQ(Desktop.TransientFor(Quiz), Theory);
    // What the student sees at the top of the screen: the quiz's own title bar with its title,
    // and nothing at its right end, where a window manager would draw its buttons.
    const TTitleBar bar = Desktop.ReadTitleBar(Quiz);
    Desktop.Keep(Desktop.Screenshot().copy(bar.Strip), "quiz1_title_bar");
    EXPECT_TRUE(bar.DrawnByProgram);
    EXPECT_FALSE(bar.HasButtons()) << "ink at the right end " << bar.ButtonInk;
    EXPECT_GT(bar.TitleInk, 200) << "no title";
    EXPECT_EQ(bar.Strip.top(), Desktop.FrameRect(Quiz).top());
    // The window manager may show the icon for a moment; the quiz comes back by itself.
    Desktop.RequestMinimize(Quiz);
    Desktop.WaitFor([&] { return Desktop.WmState(Quiz) == WmIconic; }, 1s);
    EXPECT_TRUE(QuizBackAboveTheory()) << "state " << Desktop.WmState(Quiz);
    Desktop.RequestClose(Quiz);
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(QuizOnTop());
}

// Restored from maximised by the window manager (its key, its window menu, a pager), the quiz is
// maximised again, where it was.
TEST_F(TQuizDesktop, QuizStaysMaximised) {
    ASSERT_TRUE(Desktop.WaitFor([&] { return Desktop.HasState(Quiz, "_NET_WM_STATE_MAXIMIZED_HORZ"); }));
    const QRect maximised = Desktop.ClientRect(Quiz);
    Desktop.RequestRestore(Quiz);
    Desktop.WaitFor([&] { return !Desktop.HasState(Quiz, "_NET_WM_STATE_MAXIMIZED_VERT"); }, 2s);
    EXPECT_TRUE(Desktop.WaitFor([&] {
        return Desktop.HasState(Quiz, "_NET_WM_STATE_MAXIMIZED_VERT") &&
               Desktop.HasState(Quiz, "_NET_WM_STATE_MAXIMIZED_HORZ") &&
               Desktop.ClientRect(Quiz) == maximised;
    })) << "at "
        << Desktop.ClientRect(Quiz).width() << " x " << Desktop.ClientRect(Quiz).height();
    Desktop.Keep(Desktop.Screenshot(), "quiz1_after_restore");
}

// Whatever brings the theory forward (the quiz minimised, a pager or task bar activating the
// theory, the menu's "Теория"), the theory's Next arrow does not go on while the quiz is open: ten
// presses would otherwise reach the second quiz.
TEST_F(TQuizDesktop, TheoryBeneathAnOpenQuizCannotBeNavigatedByAnyRoute) {
    struct TRoute {
        const char* Name;
        std::function<void()> Uncover;
        bool QuizOnTopAfter;  // the theory itself was brought forward: the quiz comes over it all
    };
    const TRoute routes[] = {
        {"minimise the quiz", [&] { Desktop.RequestMinimize(Quiz); }, false},
        {"activate the theory", [&] { Desktop.RequestActivate(Theory); }, true},
        {"the menu's \"Теория\"",
         [&] {
             Desktop.RequestActivate(Menu);
             std::this_thread::sleep_for(200ms);
             Desktop.Click(Menu, 56 + 84, 128 + 28);
         },
         true},
    };
    for (const TRoute& route : routes) {
        route.Uncover();
        for (int i = 0; i < 10; ++i) PressNext();
        EXPECT_EQ(Desktop.Find(Quiz2), 0u) << route.Name;
        EXPECT_TRUE(route.QuizOnTopAfter ? QuizOnTop() : QuizBackAboveTheory())
            << route.Name << ": state " << Desktop.WmState(Quiz) << ", top \"" << Desktop.Title(Desktop.Top())
            << "\"";
    }
}

// The verdict box stays above the quiz it blocks: a click on the quiz brings it back.
TEST_F(TQuizDesktop, VerdictBoxStaysAboveTheQuiz) {
    constexpr int Top = ortex::DrawnTitleBarHeight;  // the quiz's page lies below its title bar
    Desktop.Click(Quiz, 265 + 6, Top + 89 + 8);      // "16" for the first question: a wrong answer
    std::this_thread::sleep_for(300ms);
    Window box = 0;
    ASSERT_TRUE(Desktop.WaitFor([&] {
        Desktop.Click(Quiz, 696 + 44, Top + 472 + 16);  // "Ответ"
        std::this_thread::sleep_for(300ms);
        return (box = Desktop.Find("Результат")) != 0;
    }));
    Desktop.Keep(Desktop.Screenshot(), "quiz_verdict");
    EXPECT_EQ(Desktop.TransientFor(box), Quiz);
    Desktop.Click(Quiz, 400, 300);
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(Desktop.WaitFor([&] { return Desktop.Top() == box; }));
}
