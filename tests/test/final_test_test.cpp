// The final test's engine against a recording pair of windows and a scripted generator.
#include "test/final_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/random.h"
#include "shell/course_state.h"
#include "test/test_bank.h"

namespace ortex {
namespace {

using TLog = std::vector<std::string>;

// Returns the scripted values in turn, starting over at the end of the script.
class TScriptedRandom final : public TRandomSource {
public:
    // Log and state are held by reference, so both must outlive this object. The state is read
    // only when Randomize is called, never copied here.
    TScriptedRandom(TLog& log, const TCourseState& state) : FLog(log), FState(state) {}
    // Restarts the script at its first value but leaves Calls as it was. The script must not be
    // empty, because Random indexes it and takes a remainder by its size.
    void SetScript(std::vector<int> script) {
        FScript = std::move(script);
        FNext = 0;
    }
    void Randomize() override {
        // The attempt count is read at the moment of reseeding, so the log entry shows whether the
        // engine counted the start before or after it.
        FLog.push_back("randomize, attempts " + std::to_string(FState.TestAttempts));
    }
    int Random(int n) override {
        ++Calls;
        FLog.push_back("draw");
        // A wrong range is reported without ending the run, and a scripted value is still
        // returned, so the test goes on and can show later differences too.
        if (n != TTestBank::Count) ADD_FAILURE() << "Random(" << n << ")";
        const int value = FScript[FNext];
        FNext = (FNext + 1) % FScript.size();
        return value;
    }
    int Calls = 0;

private:
    TLog& FLog;
    const TCourseState& FState;
    // Values are zero-based while bank numbers start at 1, so this script gives questions 1 to 15
    // in order. A pass uses up exactly these fifteen values, so the wrap brings the next pass back
    // to the same order; tests that name Bank.Item(1) or Bank.Item(2) directly rely on that.
    std::vector<int> FScript{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    size_t FNext = 0;
};

// Keeps what the windows would show, logs every request, and runs the test's script where the
// real windows would run their modal loops.
class TRecordingWindows final : public TFinalTestWindows {
public:
    explicit TRecordingWindows(TLog& log) : FLog(log) {}

    void SetGroupCaption(const std::string& caption) override {
        Caption = caption;
        FLog.push_back("caption " + caption);
    }
    void PutUpQuestion(const std::string& question,
                       const std::array<std::string, 3>& options) override {
        Question = question;
        Options = options;
        FLog.push_back("question " + question);
    }
    void SetTimeProgress(int value) override {
        Bar = value;
        FLog.push_back("bar " + std::to_string(value));
    }
    void StartTimer() override {
        TimerRunning = true;
        FLog.push_back("start timer");
    }
    void StopTimer() override {
        TimerRunning = false;
        FLog.push_back("stop timer");
    }
    void SetResultTexts(const std::string& first, const std::string& second) override {
        First = first;
        Second = second;
        FLog.push_back("results " + first + " / " + second);
    }
    void ShowResultDialogModal() override {
        FLog.push_back("result dialog");
        ++ResultDialogs;
        // The script runs between the two log entries, just as a nested modal loop would, so
        // whatever it triggers is logged inside the dialog's span. An empty function is skipped,
        // since calling one would throw.
        if (InResultDialog) InResultDialog();
        FLog.push_back("result dialog closed");
    }
    // The window's closing runs ResetTest, whatever ends the pass.
    void ShowTestWindowModal() override {
        FLog.push_back("test window");
        if (InTestWindow) InTestWindow();
        FLog.push_back("test window closed");
        Engine->ResetTest();
    }

    // Set by the fixture after construction, because the windows are built before the engine.
    // ShowTestWindowModal uses it without a check, so it must be set before the first start.
    TFinalTest* Engine = nullptr;
    std::function<void()> InTestWindow;
    std::function<void()> InResultDialog;
    std::string Caption, Question, First, Second;
    std::array<std::string, 3> Options;
    int Bar = -1;
    bool TimerRunning = false;
    int ResultDialogs = 0;

private:
    TLog& FLog;
};

// How a question the student does not get right is left.
enum TMiss { Wrong, Nothing, Expire };

class TFinalTestTest : public ::testing::Test {
protected:
    // Ties the windows and the engine to each other, then brings the engine to rest. The log is
    // cleared last so that entries from this setup never appear in a test's expected sequence.
    TFinalTestTest() {
        Windows.Engine = &Test;
        Test.SetWindows(&Windows);
        Test.SetRestState();
        Log.clear();
    }

    // Presses "Готово" with option 1 to 3 checked, or none for 0.
    void Submit(int checked) {
        std::array<TOptionButton, 3> buttons;
        // Submit(2) builds unchecked, checked, unchecked, each with the text now on screen. With 0
        // no k matches, so all three stay unchecked.
        for (int k = 0; k < 3; ++k) buttons[k] = {k + 1 == checked, Windows.Options[k]};
        Test.SubmitAnswer(buttons);
    }
    // The option on screen whose text is the key of the question on screen.
    int KeyOption() const {
        // CurrentQuestion counts from 1 and the order is indexed from 0, hence the minus one. The
        // result is worked out from the screen at each call, so it must be asked for again after
        // every question change. If the key were not on screen, the result would be 4.
        const TTestItem& item = Bank.Item(Test.QuestionOrder()[Test.CurrentQuestion() - 1]);
        const auto at = std::find(Windows.Options.begin(), Windows.Options.end(), item.Key);
        return static_cast<int>(at - Windows.Options.begin()) + 1;
    }
    void Tick(int count) {
        // Calls the engine's tick directly, whether or not TimerRunning is set, so no real time
        // passes.
        for (int i = 0; i < count; ++i) Test.TimerTick();
    }
    void Miss(TMiss how) {
        switch (how) {
        // Turns the key's position into a neighbouring one: 1 gives 2, 2 gives 3 and 3 gives 1, so
        // the checked option is never the key.
        case Wrong: Submit(KeyOption() % 3 + 1); break;
        case Nothing: Submit(0); break;
        // Each tick adds 5 to the progress, so twenty ticks from 0 reach 100 and the question
        // expires. Ticks already spent on the question would make it expire sooner and let the
        // rest run into the next one.
        case Expire: Tick(20); break;
        }
    }
    // A whole pass: the first `right` questions answered right, the others missed.
    void PlayPass(int right, TMiss how) {
        // Has to run from InTestWindow, while a pass is under way and its first question is on
        // screen. With right equal to 15 the way of missing is never used.
        for (int q = 1; q <= TFinalTest::QuestionsPerPass; ++q) {
            if (q <= right)
                Submit(KeyOption());
            else
                Miss(how);
        }
    }
    // Compares whole entries, so counting "result dialog" does not pick up "result dialog closed".
    size_t Count(const std::string& entry) const { return std::count(Log.begin(), Log.end(), entry); }

    // The order of these members matters: they are initialised from top to bottom, and the later
    // ones take references to the earlier ones. The log and the state come before the generator,
    // and the bank, state and generator before the engine.
    TLog Log;
    TTestBank Bank;
    TCourseState State{[] { return std::string("/nonexistent"); }};
    TScriptedRandom Random{Log, State};
    TRecordingWindows Windows{Log};
    TFinalTest Test{Bank, State, Random};
};

// Copies the order into a vector, which can be compared with a table row.
std::vector<uint8_t> Order(const TFinalTest& test) {
    return {test.QuestionOrder().begin(), test.QuestionOrder().end()};
}

TEST_F(TFinalTestTest, StartCountsReseedsDrawsPutsQuestionOneUpStartsTimerThenShowsWindow) {
    Test.StartTest();
    const TTestItem& first = Bank.Item(1);
    TLog expected = {"randomize, attempts 1"};
    // The default script has no repeats, so there is one draw for each of the fifteen positions.
    expected.insert(expected.end(), 15, "draw");
    // No caption is logged for question 1. The second "bar 0" and the "stop timer" come from
    // ResetTest, which the recorder calls once the window has closed.
    expected.insert(expected.end(), {"question " + first.Question, "bar 0", "start timer", "test window",
                                     "test window closed", "bar 0", "stop timer"});
    EXPECT_EQ(Log, expected);
    EXPECT_EQ(Windows.Options, first.Options);
}

struct TDrawCase {
    const char* Name;
    std::vector<int> Script;  // values Random(40) returns, in order
    // Bank numbers, each one higher than the accepted value: a scripted 39 stands for question 40.
    std::vector<uint8_t> Order;
};

const TDrawCase DrawCases[] = {
    {"fifteen different values are taken as drawn",
     {39, 0, 20, 1, 38, 2, 37, 3, 36, 4, 35, 5, 34, 6, 33},
     {40, 1, 21, 2, 39, 3, 38, 4, 37, 5, 36, 6, 35, 7, 34}},
    {"a repeat is drawn again for the same position",
     {9, 9, 9, 3, 9, 3, 39, 0, 1, 2, 4, 5, 6, 7, 8, 10, 11, 12, 13},
     {10, 4, 40, 1, 2, 3, 5, 6, 7, 8, 9, 11, 12, 13, 14}},
    {"the last position rejects every earlier value before a new one",
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 27},
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 28}},
};

TEST_F(TFinalTestTest, RejectionDrawGivesFifteenDifferentNumbersInTheOrderDrawn) {
    for (const TDrawCase& c : DrawCases) {
        SCOPED_TRACE(c.Name);
        Random.SetScript(c.Script);
        // The generator is shared by all rows and SetScript leaves the counter alone, so it is
        // cleared here.
        Random.Calls = 0;
        Windows.InTestWindow = [&] { EXPECT_EQ(Windows.Question, Bank.Item(c.Order[0]).Question); };
        Test.StartTest();
        EXPECT_EQ(Order(Test), c.Order);
        // The script must be used up exactly, which shows that only repeats cost an extra draw.
        // The second row has 19 values for 15 positions: two 9s, then another 9 and a 3, are
        // turned down.
        EXPECT_EQ(Random.Calls, static_cast<int>(c.Script.size()));
    }
}

TEST_F(TFinalTestTest, WithTheProgramsGeneratorPassesHoldDifferentNumbersAndReachAllForty) {
    TRandom generator;  // reseeded from the clock at every start
    // This engine is given no windows, so a start also has to run through with none attached. It
    // shares the fixture's state, and its starts are counted there.
    TFinalTest test(Bank, State, generator);
    std::set<int> seen;
    for (int pass = 0; pass < 200; ++pass) {
        test.StartTest();
        const std::set<int> order(test.QuestionOrder().begin(), test.QuestionOrder().end());
        // A set drops duplicates, so a size of 15 means the fifteen numbers all differ. Being
        // sorted, its first and last elements are the smallest and the largest.
        EXPECT_EQ(order.size(), 15u);
        EXPECT_GE(*order.begin(), 1);
        EXPECT_LE(*order.rbegin(), 40);
        seen.insert(order.begin(), order.end());
    }
    EXPECT_EQ(seen.size(), 40u);
}

// Question 1 is bank entry `Entry`; "Готово" with the option reading `Checked` (none if empty).
struct TAnswerCase {
    const char* Name;
    int Entry;
    std::string Checked;
    int Score;
};

const TAnswerCase AnswerCases[] = {
    {"nothing checked moves on and scores nothing", 1, "", 0},
    {"the key scores", 1, "к блоку ЦП-91", 1},
    {"another option scores nothing", 1, "К блоку 4Е1", 0},
    {"нет is the key of question 15", 15, "нет", 1},
    {"да is wrong in question 15", 15, "да", 0},
    {"да is the key of question 14", 14, "да", 1},
    {"4 is the key of question 31", 31, "4", 1},
    {"4 is wrong in question 32", 32, "4", 0},
    {"4 is wrong in question 34", 34, "4", 0},
    {"the generator is right in question 16", 16, "с помощью встроенного генератора", 1},
    {"the generator is wrong in question 17", 17, "с помощью встроенного генератора", 0},
};

TEST_F(TFinalTestTest, AnswerIsScoredByExactTextAndPutsUpTheNextQuestion) {
    for (const TAnswerCase& c : AnswerCases) {
        SCOPED_TRACE(c.Name);
        std::vector<int> script{c.Entry - 1};
        // Puts the wanted entry first and fills up with the smallest other values, so that nothing
        // is drawn twice. For entry 15 the script is 14, 0, 1 and so on up to 13.
        for (int v = 0; static_cast<int>(script.size()) < 15; ++v)
            if (v != c.Entry - 1) script.push_back(v);
        Random.SetScript(script);
        Windows.InTestWindow = [&] {
            // Moves the bar to 35 first, so that the zero expected after the answer proves a reset
            // and not merely a bar that never moved.
            Tick(7);
            const int checked = static_cast<int>(
                std::find(Windows.Options.begin(), Windows.Options.end(), c.Checked) -
                Windows.Options.begin()) + 1;
            // A text that is not among the three options makes find return the end, which gives 4;
            // that is turned into 0, nothing checked.
            Submit(checked == 4 ? 0 : checked);
            EXPECT_EQ(Test.CorrectCount(), c.Score);
            EXPECT_EQ(Test.CurrentQuestion(), 2);
            EXPECT_EQ(Windows.Caption, "2");
            EXPECT_EQ(Windows.Question, Bank.Item(Test.QuestionOrder()[1]).Question);
            EXPECT_EQ(Test.TimeProgress(), 0);
            EXPECT_EQ(Windows.Bar, 0);
            EXPECT_TRUE(Windows.TimerRunning);
        };
        Test.StartTest();
    }
}

TEST_F(TFinalTestTest, KeyComparisonIsExact) {
    Windows.InTestWindow = [&] {
        const std::string key = Bank.Item(1).Key;
        for (const std::string& near : {key + " ", " " + key, std::string("К блоку ЦП-91")}) {
            SCOPED_TRACE(near);
            const uint8_t before = Test.CorrectCount();
            // Goes to the engine directly, because Submit can only send texts that are on screen.
            Test.SubmitAnswer({TOptionButton{true, near}, {}, {}});
            EXPECT_EQ(Test.CorrectCount(), before);
        }
    };
    Test.StartTest();
}

TEST_F(TFinalTestTest, TwentiethTickGivesTheQuestionUpUnscoredWithoutTouchingTheTimer) {
    Windows.InTestWindow = [&] {
        Tick(19);
        EXPECT_EQ(Test.TimeProgress(), 95);
        EXPECT_EQ(Windows.Bar, 95);
        EXPECT_EQ(Test.CurrentQuestion(), 1);
        // Only the twentieth tick is compared below. The full bar must be shown before the next
        // question replaces it, and no timer entry may appear among the four.
        Log.clear();
        Tick(1);
        const TLog expected = {"bar 100", "caption 2", "question " + Bank.Item(2).Question, "bar 0"};
        EXPECT_EQ(Log, expected);
        EXPECT_EQ(Test.CurrentQuestion(), 2);
        EXPECT_EQ(Test.CorrectCount(), 0);
        EXPECT_EQ(Test.TimeProgress(), 0);
    };
    Test.StartTest();
}

TEST_F(TFinalTestTest, TimerRunsOnFromTheStartAndStopsOnlyForTheResult) {
    Windows.InTestWindow = [&] {
        // Drops the entry for the pass's own timer start, so the zero expected below means that no
        // later question started the timer again.
        Log.clear();
        Tick(3);
        Submit(KeyOption());
        Tick(20);
        // Question 1 was answered right and question 2 expired, so these thirteen empty answers
        // bring the pass to 1 right and 14 wrong.
        for (int q = 3; q <= 15; ++q) Submit(0);
    };
    Test.StartTest();
    EXPECT_EQ(Count("start timer"), 0u);
    EXPECT_EQ(Count("stop timer"), 2u);  // for the result, and as the window closes
    const auto stop = std::find(Log.begin(), Log.end(), "stop timer");
    ASSERT_NE(stop, Log.end());
    EXPECT_EQ(*(stop + 1), "results Правильно отвечено: 1 / Неправильно отвечено: 14");
}

// The pass ends after the fifteenth question whether it is answered or expires.
TEST_F(TFinalTestTest, NoSixteenthQuestionAndQuestionFifteenIsPutUpAgainAfterTheResult) {
    for (TMiss how : {Wrong, Nothing, Expire}) {
        SCOPED_TRACE(how);
        // The three passes share one fixture, so the log and the dialog count are cleared to keep
        // each pass's totals its own.
        Log.clear();
        Windows.ResultDialogs = 0;
        Windows.InResultDialog = [&] {
            EXPECT_EQ(Test.CurrentQuestion(), 15);
            EXPECT_FALSE(Windows.TimerRunning);
            // After an expiry the bar still stands at 100 while the dialog is open, so the return
            // to 0 checked further down happens only after the dialog has closed.
            EXPECT_EQ(Windows.Bar, how == Expire ? 100 : Test.TimeProgress());
        };
        Windows.InTestWindow = [&] {
            PlayPass(0, how);
            EXPECT_EQ(Windows.ResultDialogs, 1);
            EXPECT_EQ(Test.CurrentQuestion(), 15);
            EXPECT_EQ(Windows.Caption, "15");
            EXPECT_EQ(Windows.Question, Bank.Item(Test.QuestionOrder()[14]).Question);
            EXPECT_EQ(Windows.Bar, 0);
            EXPECT_FALSE(Windows.TimerRunning);
        };
        Test.StartTest();
        std::vector<std::string> captions;
        for (const std::string& entry : Log)
            if (entry.starts_with("caption ")) captions.push_back(entry.substr(8));
        std::vector<std::string> expected;
        for (int q = 2; q <= 15; ++q) expected.push_back(std::to_string(q));
        // Questions 2 to 15 give fourteen captions, and putting question 15 up again adds a second
        // "15". A sixteenth question would show up as "16".
        expected.push_back("15");
        EXPECT_EQ(captions, expected);
        EXPECT_EQ(Count("result dialog"), 1u);
    }
}

struct TResultCase {
    const char* Name;
    int Right;
    // Has no effect in a row where Right is 15, as no question is missed there.
    TMiss How;
    const char* First;
    const char* Second;
};

const TResultCase ResultCases[] = {
    {"nothing answered, every question expires", 0, Expire, "Правильно отвечено: 0",
     "Неправильно отвечено: 15"},
    {"twelve right, three wrong", 12, Wrong, "Правильно отвечено: 12", "Неправильно отвечено: 3"},
    {"twelve right, three unanswered", 12, Nothing, "Правильно отвечено: 12",
     "Неправильно отвечено: 3"},
    {"all fifteen right", 15, Wrong, "Правильно отвечено: 15", "Неправильно отвечено: 0"},
};

TEST_F(TFinalTestTest, ResultTextsGiveBothCounts) {
    for (const TResultCase& c : ResultCases) {
        SCOPED_TRACE(c.Name);
        Windows.InTestWindow = [&] { PlayPass(c.Right, c.How); };
        Test.StartTest();
        // The recorder keeps the last texts it was given and the closing reset does not replace
        // them, so they can be read after the pass.
        EXPECT_EQ(Windows.First, c.First);
        EXPECT_EQ(Windows.Second, c.Second);
    }
}

// The result dialog's "Меню" reads the count before the test window's closing clears it.
TEST_F(TFinalTestTest, CountIsFinalInsideTheResultDialogAndZeroOnceTheWindowHasClosed) {
    // A value no count can have, so a dialog that never opened is not mistaken for one that read
    // zero.
    int readInDialog = -1;
    Windows.InResultDialog = [&] { readInDialog = Test.CorrectCount(); };
    Windows.InTestWindow = [&] {
        PlayPass(15, Wrong);
        // The dialog has closed by now and the count still stands; clearing it belongs to the
        // closing of the test window.
        EXPECT_EQ(Test.CorrectCount(), 15);
    };
    Test.StartTest();
    EXPECT_EQ(readInDialog, 15);
    EXPECT_EQ(Test.CorrectCount(), 0);
    EXPECT_EQ(Test.CurrentQuestion(), 1);
    EXPECT_EQ(Test.TimeProgress(), 0);
    EXPECT_FALSE(Windows.TimerRunning);
}

TEST_F(TFinalTestTest, LeavingAtQuestionSevenShowsNoResultAndTheNextPassStartsAfresh) {
    Windows.InTestWindow = [&] {
        for (int q = 1; q <= 5; ++q) Submit(KeyOption());
        Submit(0);
        Tick(4);
        // Five right answers and one empty one lead to question 7, and the four ticks leave its
        // progress above zero, so the reset has something to clear in each value checked below.
        EXPECT_EQ(Test.CurrentQuestion(), 7);
        EXPECT_EQ(Test.CorrectCount(), 5);
    };
    Test.StartTest();
    const auto firstOrder = Order(Test);
    EXPECT_EQ(Windows.ResultDialogs, 0);
    EXPECT_TRUE(Windows.First.empty());
    EXPECT_EQ(State.TestAttempts, 1);
    EXPECT_EQ(Test.CurrentQuestion(), 1);
    EXPECT_EQ(Test.CorrectCount(), 0);
    EXPECT_EQ(Test.TimeProgress(), 0);
    EXPECT_EQ(Windows.Bar, 0);
    EXPECT_FALSE(Windows.TimerRunning);
    EXPECT_EQ(Order(Test), firstOrder);

    // The first value, 20, makes bank entry 21 the opening question, which no default pass
    // contains, so a leftover order would be noticed.
    Random.SetScript({20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34});
    Windows.InTestWindow = [&] {
        EXPECT_EQ(Windows.Question, Bank.Item(21).Question);
        Submit(KeyOption());
        // The count is 1 and not 6, so the five right answers of the abandoned pass are not
        // carried over.
        EXPECT_EQ(Test.CorrectCount(), 1);
        EXPECT_EQ(Windows.Caption, "2");
    };
    Test.StartTest();
    EXPECT_EQ(State.TestAttempts, 2);
    EXPECT_EQ(Order(Test).front(), 21);
}

TEST_F(TFinalTestTest, StartsAreCountedInEightBitsAndEachReseeds) {
    const struct {
        int Starts;
        // The count wraps after 255: the 256th start brings it to 0 and the 257th to 1.
        int Attempts;
    } cases[] = {{1, 1}, {255, 255}, {256, 0}, {257, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Starts);
        State.TestAttempts = 0;
        Log.clear();
        // No window script is set, so each start returns as soon as its window has opened and
        // closed.
        for (int i = 0; i < c.Starts; ++i) Test.StartTest();
        EXPECT_EQ(State.TestAttempts, c.Attempts);
        // Matched by its beginning, because each entry ends with the attempt count of its moment.
        EXPECT_EQ(std::count_if(Log.begin(), Log.end(),
                                [](const std::string& e) { return e.starts_with("randomize"); }),
                  c.Starts);
    }
}

// Closing the result dialog by its close box leaves the test window on question 15; another
// "Готово" scores it again, and the wrong count goes below zero rather than wrapping.
TEST_F(TFinalTestTest, ScoringQuestionFifteenAgainGivesANegativeWrongCount) {
    Windows.InTestWindow = [&] {
        PlayPass(15, Wrong);
        // Question 15 is still on screen after the first result, so its key scores a second time.
        // That gives 16 right, and 15 minus 16 is the -1 expected below.
        Submit(KeyOption());
    };
    Test.StartTest();
    EXPECT_EQ(Windows.ResultDialogs, 2);
    EXPECT_EQ(Windows.First, "Правильно отвечено: 16");
    EXPECT_EQ(Windows.Second, "Неправильно отвечено: -1");
}

}  // namespace
}  // namespace ortex
