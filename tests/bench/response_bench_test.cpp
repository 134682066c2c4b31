// The bench procedure against recording requests and a scripted generator; the readings' texts.
#include "bench/response_bench.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/numbers.h"
#include "platform/random.h"

namespace ortex {
namespace {

using TLog = std::vector<std::string>;

// Returns the scripted values in turn (starting over at the end) and records every n asked for.
class TScriptedRandom final : public TRandomSource {
public:
    // Only counts the calls, so EveryPickDrawsAnew can show that the count stays at 0 after three
    // readings.
    void Randomize() override { ++Seeded; }
    int Random(int n) override {
        // The bound is kept before the value is chosen, so a test can check both how many draws a
        // step made and the n each one used.
        Asked.push_back(n);
        // The value comes back as scripted, whatever n is. With Script {0, 2, 1} the fourth draw
        // has index 3 % 3 = 0 and returns 0 again.
        const int value = Script[FNext % Script.size()];
        ++FNext;
        return value;
    }
    // Must hold at least one value, because Random takes the position modulo its size. The default
    // {0} makes each draw 0, which gives the lowest reading of a frequency.
    std::vector<int> Script{0};
    std::vector<int> Asked;
    int Seeded = 0;

private:
    // The position runs on for the life of the object: neither a new Script nor ClearLog sets it
    // back. A script of several values therefore starts at its first one only if no draw came
    // before it.
    size_t FNext = 0;
};

// Logs every request together with the bench's state at the moment it was made.
class TRecordingRequests final : public TBenchRequests {
public:
    // Keeps a reference, so the bench must outlive this object; TBenchRig arranges that by
    // declaring Bench before Requests.
    explicit TRecordingRequests(const TResponseBench& bench) : FBench(bench) {}
    // The "info " prefix sets message boxes apart from the dialog requests in the same log; the
    // refusal tests build their expected entry with it.
    void ShowInfo(const std::string& text) override { Record("info " + text); }
    void OpenLoopDialog() override { Record("open loop"); }
    void CloseLoopDialog() override { Record("close loop"); }
    void OpenLevelDialog() override { Record("open level"); }
    void CloseLevelDialog() override { Record("close level"); }

    TLog Log;
    // Runs parallel to Log: States[i] is the bench as it stood when Log[i] was requested, so a
    // change made only after the request shows up as a difference.
    std::vector<TBenchState> States;

private:
    void Record(std::string entry) {
        Log.push_back(std::move(entry));
        // State() is copied here, inside the bench's own call, before the step that made the
        // request has returned.
        States.push_back(FBench.State());
    }
    const TResponseBench& FBench;
};

// The tests compare these texts character for character with State().Instruction, so a letter
// changed here alone makes them fail.
const std::string Instruction1 = "1. Установите шлейф";
const std::string Instruction2 = "2. Выберете канал";
const std::string Instruction3 = "3. Выберете уровень передачи";
const std::string Instruction4 = "4. Выберете уровень сигнала \"-13 дБ\"";
const std::string Instruction5 = "5. Выберете частоту";
const std::string Instruction6 = "6. Запишиье результат и переходите к другому разделу";

using TMarks = std::array<bool, DoneMarkCount>;

// Sets the texts a new bench shows; the other fields keep the defaults of TBenchState. Since the
// whole state is compared, a changed default of the bench also has to match here.
TBenchState StartUpState() {
    TBenchState s;
    s.Instruction = Instruction1;
    s.ChannelText = "Каналы";
    s.LevelText = "Уровень";
    s.FrequencyText = "Частота";
    s.GeneratorDisplay = "0 Гц";
    return s;
}

// A bench with its scripted generator and recording requests, on a comma separator.
struct TBenchRig {
    // Runs after all members are built, so the address of Requests is already good. The bench then
    // holds a pointer into this rig, which is why the tests build each rig in place and don't copy
    // it.
    TBenchRig() { Bench.SetRequests(&Requests); }

    // The normal path up to an accepted level, without the frequency step.
    void ConfigureLevel() {
        // The order matters: a channel is refused until the local loop is chosen, and "-13 дБ" is
        // refused until the right option is taken. The path leaves marks 1 to 3 set, Instruction5
        // showing, four dialog requests in the log and no number drawn.
        Bench.StartLoopSetting();
        Bench.ChooseLocalLoop();
        Bench.ConfirmLoop();
        Bench.ChooseChannel("2");
        Bench.ChooseLevelOption(RightLevelOption);
        Bench.ChooseLevel("-13 дБ");
    }
    void ClearLog() {
        // Log and States are cleared together to keep their indexes matched. The script, its
        // position and the Seeded count stay as they are.
        Requests.Log.clear();
        Requests.States.clear();
        Random.Asked.clear();
    }

    // Members are built in the order of declaration: Random and Format go into Bench, and Bench
    // goes into Requests, so this order must be kept. The bench reads Random at each draw, so a
    // test may change Script after the rig is built.
    TScriptedRandom Random;
    TFormatSettings Format{','};
    TResponseBench Bench{Random, Format};
    TRecordingRequests Requests{Bench};
};

// The test framework builds a new fixture for each TEST_F, so each of them starts with a bench in
// its start-up state.
class TBenchTest : public ::testing::Test, public TBenchRig {};

TEST_F(TBenchTest, StartsWithTheFirstInstructionPromptsAndNoMarks) {
    EXPECT_EQ(Bench.State(), StartUpState());
    for (int mark = 1; mark <= DoneMarkCount; ++mark) EXPECT_FALSE(Bench.DoneMark(mark));
    // Marks are numbered from 1, while the DoneMarks array counts from 0: mark 1 is DoneMarks[0].
    // The numbers just outside 1 to 4 must throw.
    EXPECT_THROW(Bench.DoneMark(0), std::out_of_range);
    EXPECT_THROW(Bench.DoneMark(5), std::out_of_range);
}

// The normal path shows the instructions 1 to 6 and sets the marks 1 to 4 in order.
TEST_F(TBenchTest, NormalPathRunsTheSixInstructionsAndFourMarksInOrder) {
    // One row is one step on the same bench, so Instruction and Marks are the totals reached so
    // far, while Requests lists only what this step asked for.
    struct TStep {
        const char* Name;
        std::function<void(TResponseBench&)> Act;
        std::string Instruction;
        TMarks Marks;
        TLog Requests;
    };
    // The rows build on each other and can't be reordered or run alone. Choosing the local loop
    // changes neither instruction nor marks; only the confirmation sets mark 1 and moves on to
    // Instruction2.
    const TStep steps[] = {
        {"press Шлейф", [](TResponseBench& b) { b.StartLoopSetting(); }, Instruction1,
         {false, false, false, false}, {"open loop"}},
        {"choose local loop", [](TResponseBench& b) { b.ChooseLocalLoop(); }, Instruction1,
         {false, false, false, false}, {}},
        {"confirm loop", [](TResponseBench& b) { b.ConfirmLoop(); }, Instruction2,
         {true, false, false, false}, {"close loop"}},
        {"pick channel", [](TResponseBench& b) { b.ChooseChannel("1 "); }, Instruction3,
         {true, false, false, false}, {"open level"}},
        {"choose option 4", [](TResponseBench& b) { b.ChooseLevelOption(4); }, Instruction4,
         {true, true, false, false}, {"close level"}},
        {"pick -13 дБ", [](TResponseBench& b) { b.ChooseLevel("-13 дБ"); }, Instruction5,
         {true, true, true, false}, {}},
        {"pick 1000 Гц", [](TResponseBench& b) { b.ChooseFrequency("1000 Гц"); }, Instruction6,
         {true, true, true, true}, {}},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        // Drops the requests of the step before, so that the log can be compared with this row
        // alone.
        ClearLog();
        step.Act(Bench);
        EXPECT_EQ(Bench.State().Instruction, step.Instruction);
        EXPECT_EQ(Bench.State().DoneMarks, step.Marks);
        EXPECT_EQ(Requests.Log, step.Requests);
    }
    const TBenchState& s = Bench.State();
    EXPECT_TRUE(s.LoopChosen);
    EXPECT_EQ(s.LoopPicture, lpLocal);
    EXPECT_TRUE(s.LevelConfigured);
    EXPECT_TRUE(s.FinishShown);
    EXPECT_EQ(s.ChannelText, "1 ");
    EXPECT_EQ(s.LevelText, "-13 дБ");
    EXPECT_EQ(s.FrequencyText, "1000 Гц");
    EXPECT_EQ(s.GeneratorDisplay, "1000 Гц");
    EXPECT_EQ(s.MeterDisplay, "3,7 Дб");  // scripted draw 0: the lowest reading
}

// Each refusal shows its box with every change of its step already made, and changes nothing
// but the list text the student picked.
TEST(TBenchRefusals, ShowTheirTextAndKeepOnlyThePickedListText) {
    // Arrange gets the whole rig so that it can use ConfigureLevel; Act gets only the bench, as it
    // is the single step under test.
    struct TRefusal {
        const char* Name;
        std::function<void(TBenchRig&)> Arrange;
        std::function<void(TResponseBench&)> Act;
        std::string Text;
        std::function<void(TBenchState&)> Changes;  // applied to the state before the act
    };
    const auto nothing = [](TBenchRig&) {};
    const TRefusal cases[] = {
        {"channel before any loop", nothing, [](TResponseBench& b) { b.ChooseChannel("3"); },
         "Выберете шлейф", [](TBenchState& s) { s.ChannelText = "3"; }},
        {"channel after Шлейф, no option yet",
         [](TBenchRig& t) { t.Bench.StartLoopSetting(); },
         [](TResponseBench& b) { b.ChooseChannel("4"); }, "Выберете шлейф",
         [](TBenchState& s) { s.ChannelText = "4"; }},
        {"channel after remote loop",
         [](TBenchRig& t) {
             // Choosing the remote loop after the local one withdraws the choice, so the channel
             // is refused as if no loop had been chosen.
             t.Bench.StartLoopSetting();
             t.Bench.ChooseLocalLoop();
             t.Bench.ChooseRemoteLoop();
         },
         [](TResponseBench& b) { b.ChooseChannel("1 "); }, "Выберете шлейф",
         [](TBenchState& s) { s.ChannelText = "1 "; }},
        {"level option 1", nothing, [](TResponseBench& b) { b.ChooseLevelOption(1); },
         "Уровень выбран не верно", [](TBenchState&) {}},
        {"level option 2", nothing, [](TResponseBench& b) { b.ChooseLevelOption(2); },
         "Уровень выбран не верно", [](TBenchState&) {}},
        {"level option 3", nothing, [](TResponseBench& b) { b.ChooseLevelOption(3); },
         "Уровень выбран не верно", [](TBenchState&) {}},
        {"level before option 4", nothing, [](TResponseBench& b) { b.ChooseLevel("-5 дБ"); },
         "Сначалы выберете канал", [](TBenchState& s) { s.LevelText = "-5 дБ"; }},
        {"-13 дБ before option 4", nothing, [](TResponseBench& b) { b.ChooseLevel("-13 дБ"); },
         "Сначалы выберете канал", [](TBenchState& s) { s.LevelText = "-13 дБ"; }},
        {"wrong level after option 4", [](TBenchRig& t) { t.Bench.ChooseLevelOption(4); },
         [](TResponseBench& b) { b.ChooseLevel("-17 дБ"); }, "Не правилно выбран уровень",
         [](TBenchState& s) { s.LevelText = "-17 дБ"; }},
        {"typed level text near -13 дБ", [](TBenchRig& t) { t.Bench.ChooseLevelOption(4); },
         [](TResponseBench& b) { b.ChooseLevel("-13 дБ "); }, "Не правилно выбран уровень",
         [](TBenchState& s) { s.LevelText = "-13 дБ "; }},
        {"frequency with the level prompt", nothing,
         [](TResponseBench& b) { b.ChooseFrequency("50 Гц"); },
         "Выберете сначала уровень передачи",
         [](TBenchState& s) { s.FrequencyText = "Частоты"; }},
        {"frequency after a refused level",
         [](TBenchRig& t) {
             // The refused level leaves its text "-17 дБ" in the list, and it is this text that
             // the frequency step turns down. The message box of this refusal is removed by
             // ClearLog before the act.
             t.Bench.ChooseLevelOption(4);
             t.Bench.ChooseLevel("-17 дБ");
         },
         [](TResponseBench& b) { b.ChooseFrequency("4000 Гц"); },
         "Выберете сначала уровень передачи",
         [](TBenchState& s) { s.FrequencyText = "Частоты"; }},
        {"frequency resets the generator",
         [](TBenchRig& t) {
             // The accepted 3500 Гц puts a frequency on the generator, and the refused "-20 дБ"
             // then spoils the level text. Without that earlier frequency the display would
             // already read "0 Гц", and the reset would go unseen.
             t.ConfigureLevel();
             t.Bench.ChooseFrequency("3500 Гц");
             t.Bench.ChooseLevel("-20 дБ");
         },
         [](TResponseBench& b) { b.ChooseFrequency("200 Гц"); },
         "Выберете сначала уровень передачи",
         [](TBenchState& s) {
             // The refusal writes "Частоты", which differs in its last letter from the start-up
             // prompt "Частота".
             s.FrequencyText = "Частоты";
             s.GeneratorDisplay = "0 Гц";
         }},
    };
    for (const TRefusal& c : cases) {
        SCOPED_TRACE(c.Name);
        // A rig for each row, so that no refusal sees what another row left behind.
        TBenchRig rig;
        c.Arrange(rig);
        rig.ClearLog();
        // A copy taken after Arrange and before Act. Changes edits only this copy, so any
        // difference it doesn't name fails the comparison.
        TBenchState expected = rig.Bench.State();
        c.Changes(expected);
        c.Act(rig.Bench);
        EXPECT_EQ(rig.Bench.State(), expected);
        // ASSERT rather than EXPECT: it ends the test if the log is empty, before front() below
        // would read from an empty vector. It also demands exactly one request.
        ASSERT_EQ(rig.Requests.Log, TLog{"info " + c.Text});
        EXPECT_EQ(rig.Requests.States.front(), expected) << "the box must show the changed state";
        // The refusal must come before the draw, or a refused pick would use up a random number
        // and shift later readings.
        EXPECT_TRUE(rig.Random.Asked.empty());
    }
}

TEST_F(TBenchTest, LocalLoopWithoutConfirmOpensTheChannelStepButSetsNoMark) {
    Bench.StartLoopSetting();
    Bench.ChooseLocalLoop();
    // The dialog is closed by its close box: the model hears nothing.
    EXPECT_TRUE(Bench.State().LoopChosen);
    // The choice alone sets LoopChosen and the picture; ConfirmLoop adds the mark and the next
    // instruction.
    EXPECT_EQ(Bench.State().LoopPicture, lpLocal);
    EXPECT_FALSE(Bench.DoneMark(1));
    EXPECT_EQ(Bench.State().Instruction, Instruction1);
    ClearLog();
    Bench.ChooseChannel("2");
    EXPECT_EQ(Requests.Log, TLog{"open level"});
    // The instruction goes from 1 straight to 3, because each step sets its own text and doesn't
    // count on from the last one. Mark 1 stays unset for the same reason.
    EXPECT_EQ(Bench.State().Instruction, Instruction3);
    EXPECT_FALSE(Bench.DoneMark(1));
}

TEST_F(TBenchTest, PressingTheLoopButtonAgainHidesConfirmAndKeepsThePicture) {
    Bench.StartLoopSetting();
    Bench.ChooseLocalLoop();
    Bench.ConfirmLoop();
    ClearLog();
    Bench.StartLoopSetting();
    // Opening the dialog again withdraws the choice but not the progress: the picture,
    // Instruction2 and mark 1 stay from the first round.
    EXPECT_FALSE(Bench.State().LoopChosen);
    EXPECT_EQ(Bench.State().LoopPicture, lpLocal);
    EXPECT_EQ(Bench.State().Instruction, Instruction2);
    EXPECT_TRUE(Bench.DoneMark(1));
    EXPECT_EQ(Requests.Log, TLog{"open loop"});
    Bench.ChooseRemoteLoop();
    EXPECT_EQ(Bench.State().LoopPicture, lpRemote);
    EXPECT_FALSE(Bench.State().LoopChosen);
}

// The frequency step looks only at the level list's text: a refused "-13 дБ" still opens it.
TEST_F(TBenchTest, RefusedMinus13StillGivesAReadingAndTheFinishButton) {
    // Refused, since option 4 was not taken, but the picked text stays in the level list, and that
    // is all the frequency step needs.
    Bench.ChooseLevel("-13 дБ");
    ClearLog();
    // Draw 6 is the last of the seven for 100 Гц: -13,7 less 0,3 plus 6 tenths gives "-13,4 Дб".
    Random.Script = {6};
    Bench.ChooseFrequency("100 Гц");
    const TBenchState& s = Bench.State();
    EXPECT_TRUE(Requests.Log.empty());
    EXPECT_EQ(s.MeterDisplay, "-13,4 Дб");
    EXPECT_EQ(s.Instruction, Instruction6);
    EXPECT_TRUE(s.FinishShown);
    // Mark 4 is set with marks 1 to 3 still missing: the frequency step sets its own mark without
    // looking at the earlier ones.
    EXPECT_EQ(s.DoneMarks, (TMarks{false, false, false, true}));
    EXPECT_EQ(s.GeneratorDisplay, "100 Гц");
    EXPECT_EQ(s.FrequencyText, "100 Гц");
}

// Typed list texts are held as shown and run no step; the frequency step tests a typed level
// text exactly like a picked one.
TEST_F(TBenchTest, TypedListTextsAreHeldWithoutAStepAndCountAtTheNextPick) {
    // Reading says whether the later frequency pick is accepted with this level text.
    struct TCase {
        const char* Name;
        const char* TypedLevel;
        bool Reading;
    };
    const TCase cases[] = {
        {"not an item", "abc", false},
        {"another item", "-17 дБ", false},
        {"the right item typed in full", "-13 дБ", true},
        {"a blank too many", "-13 дБ ", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBenchRig rig;
        // Puts an accepted "-13 дБ" in place first, so the rows show that a text typed later
        // overrules it even though the level was configured.
        rig.ConfigureLevel();
        rig.ClearLog();
        TBenchState expected = rig.Bench.State();
        // The Change calls only store a text, whereas the Choose calls run a step; the checks
        // below therefore expect no request and no draw.
        rig.Bench.ChangeChannelText("xyz");
        rig.Bench.ChangeLevelText(c.TypedLevel);
        rig.Bench.ChangeFrequencyText("12");
        expected.ChannelText = "xyz";
        expected.LevelText = c.TypedLevel;
        expected.FrequencyText = "12";
        EXPECT_EQ(rig.Bench.State(), expected);
        EXPECT_TRUE(rig.Requests.Log.empty());
        EXPECT_TRUE(rig.Random.Asked.empty());

        rig.Bench.ChooseFrequency("1000 Гц");
        // An accepted pick makes no request and a refused one shows a box, so the log is empty
        // exactly when a reading is due.
        EXPECT_EQ(rig.Requests.Log.empty(), c.Reading);
        EXPECT_EQ(rig.Bench.State().FrequencyText, c.Reading ? "1000 Гц" : "Частоты");
        EXPECT_EQ(rig.Bench.State().LevelText, c.TypedLevel);
        EXPECT_EQ(rig.Bench.State().ChannelText, "xyz");
    }
}

// An unknown text still passes the level check, so it sets the generator display, the finish
// button and mark 4, but it finds no table entry and leaves the meter alone.
TEST_F(TBenchTest, UnknownFrequencyTextSetsTheFinishButAgainstNoReading) {
    ConfigureLevel();
    Bench.ChooseFrequency("1000 Гц");
    // Held as a copy, because the picks below act on the same bench and the meter must still show
    // this earlier reading.
    const std::string meter = Bench.State().MeterDisplay;
    ClearLog();
    // Near misses of a table text: no blank, a small letter, the number alone. The lookup takes
    // only the exact text.
    for (const char* text : {"1000Гц", "1000 гц", "1000", "", "Частота"}) {
        SCOPED_TRACE(text);
        Bench.ChooseFrequency(text);
        EXPECT_EQ(Bench.State().MeterDisplay, meter);
        EXPECT_EQ(Bench.State().GeneratorDisplay, text);
        EXPECT_EQ(Bench.State().FrequencyText, text);
        EXPECT_TRUE(Bench.State().FinishShown);
        EXPECT_TRUE(Bench.DoneMark(4));
    }
    // The table lookup fails before any number is drawn.
    EXPECT_TRUE(Random.Asked.empty());
    EXPECT_TRUE(Requests.Log.empty());

    // Without an earlier reading the instruction stays where the level step left it.
    TResponseBench fresh(Random, Format);
    // This second bench was given no requests, and it takes option 4 without a loop or channel:
    // the level option doesn't check the earlier steps.
    fresh.ChooseLevelOption(4);
    fresh.ChooseLevel("-13 дБ");
    fresh.ChooseFrequency("999 Гц");
    // Only a reading brings Instruction6, so the text set by the accepted level remains.
    EXPECT_EQ(fresh.State().Instruction, Instruction5);
    EXPECT_EQ(fresh.State().MeterDisplay, "");
    EXPECT_TRUE(fresh.State().FinishShown);
}

TEST_F(TBenchTest, EveryPickDrawsAnew) {
    ConfigureLevel();
    // ConfigureLevel draws nothing, so the script is read from its start. For 3400 Гц the lowest
    // reading is 2,8, and the draws 0, 2 and 1 add that many tenths: 2,8, 3 and 2,9.
    Random.Script = {0, 2, 1};
    ClearLog();
    std::vector<std::string> readings;
    for (int i = 0; i < 3; ++i) {
        Bench.ChooseFrequency("3400 Гц");
        readings.push_back(Bench.State().MeterDisplay);
    }
    EXPECT_EQ(readings, (std::vector<std::string>{"2,8 Дб", "3 Дб", "2,9 Дб"}));
    // Each pick makes one draw, with the spread count of the frequency as its n.
    EXPECT_EQ(Random.Asked, (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(Random.Seeded, 0) << "the bench never seeds the generator";
}

// A visit starts with the lists, the wiring and the meter afresh and keeps the rest; closing
// clears mark 1 only.
TEST_F(TBenchTest, SecondVisitKeepsTheProcedureButNotTheListsOrTheWiring) {
    Bench.PrepareForOpening();
    ConfigureLevel();
    Random.Script = {3};
    Bench.ChooseFrequency("2000 Гц");
    Bench.AfterClosing();
    // A copy of the state after closing. The fields edited below are the ones that opening resets;
    // all others must come through unchanged.
    TBenchState expected = Bench.State();
    EXPECT_EQ(expected.DoneMarks, (TMarks{false, true, true, true}));

    Bench.PrepareForOpening();
    expected.ChannelText = "Каналы";
    expected.LevelText = "Уровень";
    expected.FrequencyText = "Частота";
    expected.LevelConfigured = false;
    expected.MeterDisplay = "";
    EXPECT_EQ(Bench.State(), expected);
    EXPECT_EQ(Bench.State().Instruction, Instruction6);
    EXPECT_TRUE(Bench.State().LoopChosen);
    EXPECT_TRUE(Bench.State().FinishShown);
    EXPECT_EQ(Bench.State().GeneratorDisplay, "2000 Гц");

    ClearLog();
    // The level list is back at its prompt, so the frequency is refused even though mark 4 and the
    // finish button remain from the last visit.
    Bench.ChooseFrequency("2000 Гц");
    EXPECT_EQ(Requests.Log, TLog{"info Выберете сначала уровень передачи"});
    ClearLog();
    // The text is right, but LevelConfigured was reset by the opening, so option 4 has to be taken
    // again first.
    Bench.ChooseLevel("-13 дБ");
    EXPECT_EQ(Requests.Log, TLog{"info Сначалы выберете канал"});
    // The loop chosen last visit still opens the channel step.
    ClearLog();
    Bench.ChooseChannel("3");
    EXPECT_EQ(Requests.Log, TLog{"open level"});
    Bench.ChooseLevelOption(4);
    ClearLog();
    Bench.ChooseLevel("-13 дБ");
    EXPECT_TRUE(Requests.Log.empty());
    // The instruction moves back from 6 to 5: repeated steps set their own texts again.
    EXPECT_EQ(Bench.State().Instruction, Instruction5);
}

TEST_F(TBenchTest, LevelOptionOutsideOneToFourIsRejectedWithoutChange) {
    for (int option : {0, 5, -1}) {
        SCOPED_TRACE(option);
        // Taken anew in each round, so a change made by one rejected option is caught in its own
        // round.
        const TBenchState before = Bench.State();
        EXPECT_THROW(Bench.ChooseLevelOption(option), std::out_of_range);
        EXPECT_EQ(Bench.State(), before);
        EXPECT_TRUE(Requests.Log.empty());
    }
}

TEST(TBenchWithoutWindows, RunsEveryOperationWithoutRequests) {
    TScriptedRandom random;
    TFormatSettings format;
    TResponseBench bench(random, format);
    // No SetRequests call precedes this. The refused channel, option and level picks and the
    // dialog steps would all make a request, so each of them must manage without a receiver.
    bench.ChooseChannel("1 ");
    bench.StartLoopSetting();
    bench.ChooseLocalLoop();
    bench.ConfirmLoop();
    bench.ChooseChannel("1 ");
    bench.ChooseLevelOption(2);
    bench.ChooseLevelOption(4);
    bench.ChooseLevel("-10 дБ");
    bench.ChooseLevel("-13 дБ");
    bench.ChooseFrequency("50 Гц");
    // The default format writes a point, and the default script draws 0, the lowest of the seven
    // values around -33.5.
    EXPECT_EQ(bench.State().MeterDisplay, "-33.8 Дб");
    EXPECT_EQ(bench.State().Instruction, Instruction6);
}

// The reading's text in tenths of a dB, built from integers: "-13,9", "-14", "3".
std::string TenthsText(int tenths, char separator) {
    // The digits are taken from the magnitude and the sign is added apart, because -5 / 10 is 0 in
    // integers and would lose its minus: -5 becomes "-0,5".
    const int magnitude = std::abs(tenths);
    std::string text = tenths < 0 ? "-" : "";
    text += std::to_string(magnitude / 10);
    // A whole value gets neither separator nor zero: -139 gives "-13,9", but -140 gives "-14".
    if (magnitude % 10 != 0) text += std::string(1, separator) + std::to_string(magnitude % 10);
    return text;
}

// Every draw of every frequency gives the exact value, for both decimal separators: no rounding
// noise, no trailing zeros, no separator for whole values, readings from base - d to base + d.
TEST(TBenchReadings, EveryDrawOfEveryFrequencyShowsTheExactValue) {
    for (char separator : {',', '.'}) {
        const TFormatSettings format{separator};
        for (const TResponseEntry& entry : TResponseBench::ResponseTable()) {
            // Rounded, not cut: a product such as 2.9 * 10 may fall just below the whole number in
            // floating point, and a plain cast would then be a tenth off.
            const int baseTenths = static_cast<int>(std::lround(entry.BaseLevel * 10));
            // The base is the middle draw: a spread of 7 reaches 3 tenths to either side, a spread
            // of 3 reaches 1.
            const int half = (entry.SpreadCount - 1) / 2;
            for (int k = 0; k < entry.SpreadCount; ++k) {
                SCOPED_TRACE(std::string(entry.Frequency) + " k=" + std::to_string(k));
                TScriptedRandom random;
                random.Script = {k};
                TResponseBench bench(random, format);
                // TakeReading needs none of the procedure's steps, so a new bench can be asked
                // directly.
                const auto reading = bench.TakeReading(entry.Frequency);
                ASSERT_TRUE(reading.has_value());
                // For 100 Гц the base is -137 tenths and half is 3: k = 0 gives -140, shown as
                // "-14 Дб", and k = 6 gives -134, shown as "-13,4 Дб".
                EXPECT_EQ(*reading, TenthsText(baseTenths - half + k, separator) + " Дб");
                EXPECT_EQ(random.Asked, std::vector<int>{entry.SpreadCount});
            }
        }
    }
}

TEST(TBenchReadings, TableHoldsTheSixteenFrequenciesWithTheirSpreads) {
    struct TExpect {
        const char* Frequency;
        const char* Lowest;
        const char* Highest;
    };
    // The spread bounds as the meter shows them under a comma separator.
    const TExpect expected[ResponseEntryCount] = {
        {"50 Гц", "-33,8", "-33,2"},  {"100 Гц", "-14", "-13,4"},  {"200 Гц", "1,9", "2,5"},
        {"300 Гц", "3,7", "3,9"},     {"1000 Гц", "3,7", "3,9"},   {"1500 Гц", "3,7", "3,9"},
        {"2000 Гц", "3,7", "3,9"},    {"2500 Гц", "3,7", "3,9"},   {"3000 Гц", "3,7", "3,9"},
        {"3200 Гц", "3,7", "3,9"},    {"3400 Гц", "2,8", "3"},     {"3500 Гц", "2,2", "2,8"},
        {"3600 Гц", "-2,3", "-1,7"},  {"3700 Гц", "-8,8", "-8,2"}, {"3800 Гц", "-13,5", "-12,9"},
        {"4000 Гц", "-28", "-27,4"},
    };
    const TFormatSettings format{','};
    const auto& table = TResponseBench::ResponseTable();
    for (int i = 0; i < ResponseEntryCount; ++i) {
        SCOPED_TRACE(expected[i].Frequency);
        // Compared by index, so the order of the table is checked along with its texts.
        EXPECT_STREQ(table[i].Frequency, expected[i].Frequency);
        const int n = table[i].SpreadCount;
        EXPECT_TRUE(n == 3 || n == 7);
        TScriptedRandom random;
        // The two calls below take these values in turn, the lowest draw first and the highest
        // second; swapping the calls would swap the readings.
        random.Script = {0, n - 1};
        TResponseBench bench(random, format);
        EXPECT_EQ(bench.TakeReading(expected[i].Frequency), std::string(expected[i].Lowest) + " Дб");
        EXPECT_EQ(bench.TakeReading(expected[i].Frequency), std::string(expected[i].Highest) + " Дб");
    }
}

TEST(TBenchReadings, Reading100HzIsOneOfSevenValues) {
    const std::set<std::string> allowed = {"-14 Дб",   "-13,9 Дб", "-13,8 Дб", "-13,7 Дб",
                                           "-13,6 Дб", "-13,5 Дб", "-13,4 Дб"};
    // A fixed seed makes the 500 draws the same on each run, so the check that all seven values
    // turn up can't fail by chance now and then.
    TRandom random(12345);
    const TFormatSettings format{','};
    TResponseBench bench(random, format);
    std::set<std::string> seen;
    for (int i = 0; i < 500; ++i) {
        const auto reading = bench.TakeReading("100 Гц");
        ASSERT_TRUE(reading.has_value());
        EXPECT_TRUE(allowed.count(*reading)) << *reading;
        seen.insert(*reading);
    }
    // Checks both directions: nothing outside the seven values was seen, and none of them was left
    // out.
    EXPECT_EQ(seen, allowed);
}

TEST(TBenchLists, ItemsAndOptionsAreTheBenchTexts) {
    // The blank after the digit belongs to the item, which is why the tests above pick the first
    // channel as "1 ".
    EXPECT_STREQ(TResponseBench::ChannelItems()[0], "1 ");
    EXPECT_STREQ(TResponseBench::LevelItems()[2], "-13 дБ");
    // Options are numbered from 1 and the array from 0, hence the - 1.
    EXPECT_STREQ(TResponseBench::LevelOptions()[RightLevelOption - 1],
                 "-13 дБ на прием и +4,3 дБ на передачу");
    EXPECT_STREQ(TResponseBench::RemoteLoopText(), "Удаленный Ioopback");
    EXPECT_STREQ(TResponseBench::LocalLoopText(), "Локальный loopback");
}

}  // namespace
}  // namespace ortex
