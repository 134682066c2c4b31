// The course state: unlocking and marking stages through the menu, and the registration texts.
#include "shell/course_state.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/errors.h"

namespace ortex {
namespace {

// Records what the course state asks of the main window; a load fails for the stages in Failing.
class TRecordingMenu : public TMenuButtons {
public:
    void ShowStageButton(TCourseStage stage) override { Shown.push_back(stage); }
    // The call is recorded before the throw, so Loads also counts attempts that failed. The
    // failure test relies on this when it expects one entry after a refused load.
    void LoadDonePicture(TCourseStage stage, const std::string& path) override {
        Loads.emplace_back(stage, path);
        if (Failing.count(stage) != 0) throw EPictureError("Не удается прочитать \"" + path + "\"");
    }

    std::vector<TCourseStage> Shown;
    std::vector<std::pair<TCourseStage, std::string>> Loads;
    std::set<TCourseStage> Failing;
};

// Members are built in declaration order and destroyed in reverse, so Dir and Menu exist before
// State and outlive it. Keep State last: it holds a pointer to Menu and a callback that reads Dir.
class CourseStateTest : public ::testing::Test {
protected:
    CourseStateTest() { State.SetMenu(&Menu); }

    std::string Dir = "/home/lab";
    TRecordingMenu Menu;
    // The lambda captures the fixture, not the string, so a test that assigns Dir later changes
    // what the next call returns.
    TCourseState State{[this] { return Dir; }};
};

TEST(CourseStateStart, EverythingEmptyAndNothingAsked) {
    const TCourseState state([] { return std::string("/x"); });
    for (int i = 0; i < CourseStageCount; ++i) {
        EXPECT_FALSE(state.Unlocked[i]);
        EXPECT_FALSE(state.Done[i]);
    }
    EXPECT_EQ(state.QuizAttempts, (std::array<uint8_t, 6>{}));
    EXPECT_EQ(state.TestAttempts, 0);
    EXPECT_TRUE(state.Surname.empty() && state.FirstName.empty() && state.Group.empty());
}

TEST_F(CourseStateTest, UnlockShowsOnlyThatStageAndRepeatingChangesNothing) {
    State.Unlock(csTheory);
    State.Unlock(csTheory);

    const std::array<bool, CourseStageCount> onlyTheory{false, true, false, false, false};
    EXPECT_EQ(State.Unlocked, onlyTheory);
    EXPECT_EQ(State.Done, (std::array<bool, CourseStageCount>{}));
    // How often the button is shown is left open: one call or two both pass, as long as each names
    // csTheory. The loop also passes on an empty list, hence the separate check that something was
    // shown.
    for (const TCourseStage shown : Menu.Shown) EXPECT_EQ(shown, csTheory);
    EXPECT_FALSE(Menu.Shown.empty());
    EXPECT_TRUE(Menu.Loads.empty());
}

struct TStageCase {
    TCourseStage Stage;
    const char* Caption;
    const char* Button;
    const char* PicturePath;  // expected under the working directory "/home/lab"
};

// The picture names follow no single pattern and are compared exactly, including the capital Z in
// the last one, so they can't be built from the stage number.
const TStageCase StageCases[] = {
    {csIntro, "Введение", "EffectButton1", "/home/lab/Рисунки/Button/vv3.bmp"},
    {csTheory, "Теория", "EffectButton2", "/home/lab/Рисунки/Button/z2.3.bmp"},
    {csBench, "Измерение АЧХ", "EffectButton3", "/home/lab/Рисунки/Button/z3.3.bmp"},
    {csTask, "Задача", "EffectButton4", "/home/lab/Рисунки/Button/z4.3.bmp"},
    {csTest, "Защита", "EffectButton5", "/home/lab/Рисунки/Button/Z5.3.bmp"},
};

TEST_F(CourseStateTest, EachStageHasItsButtonCaptionAndDonePicture) {
    for (const TStageCase& c : StageCases) {
        SCOPED_TRACE(c.Caption);
        EXPECT_STREQ(StageInfo(c.Stage).Caption, c.Caption);
        EXPECT_STREQ(StageInfo(c.Stage).ButtonName, c.Button);

        // Loads gathers over the whole loop; without clearing it, the second stage would find two
        // entries and fail the size check.
        Menu.Loads.clear();
        State.MarkDone(c.Stage);
        // ASSERT rather than EXPECT, because the lines below index element 0, which must exist.
        ASSERT_EQ(Menu.Loads.size(), 1u);
        EXPECT_EQ(Menu.Loads[0].first, c.Stage);
        EXPECT_EQ(Menu.Loads[0].second, c.PicturePath);
        EXPECT_TRUE(State.Done[c.Stage]);
    }
}

TEST_F(CourseStateTest, MarkDoneLoadsThePictureAgainAtEveryCallFromTheCurrentDirectory) {
    State.MarkDone(csIntro);
    Dir = "/mnt/other";
    State.MarkDone(csIntro);

    ASSERT_EQ(Menu.Loads.size(), 2u);
    EXPECT_EQ(Menu.Loads[0].second, "/home/lab/Рисунки/Button/vv3.bmp");
    EXPECT_EQ(Menu.Loads[1].second, "/mnt/other/Рисунки/Button/vv3.bmp");
    EXPECT_TRUE(State.Done[csIntro]);
    EXPECT_TRUE(Menu.Shown.empty());
}

// The root is given as an empty string, so the separator put before the first folder is the only
// leading slash in the result.
TEST_F(CourseStateTest, RootDirectoryJoinsWithoutDoubleSeparator) {
    Dir = "";
    State.MarkDone(csTest);
    ASSERT_EQ(Menu.Loads.size(), 1u);
    EXPECT_EQ(Menu.Loads[0].second, "/Рисунки/Button/Z5.3.bmp");
}

// The mark may be set only after the load has returned: an exception on the first attempt must
// leave Done false, and a later one must leave it true.
TEST_F(CourseStateTest, FailedLoadPropagatesAndLeavesDoneAsItWas) {
    Menu.Failing = {csBench};
    EXPECT_THROW(State.MarkDone(csBench), EPictureError);
    EXPECT_FALSE(State.Done[csBench]);
    EXPECT_EQ(Menu.Loads.size(), 1u);

    // Once the picture is readable again the same call succeeds.
    Menu.Failing.clear();
    State.MarkDone(csBench);
    EXPECT_TRUE(State.Done[csBench]);

    // A failure after an earlier success takes no mark back.
    Menu.Failing = {csBench};
    // Menu throws EPictureError here too; expecting EFileError checks that callers can catch it
    // through that base type.
    EXPECT_THROW(State.MarkDone(csBench), EFileError);
    EXPECT_TRUE(State.Done[csBench]);
}

TEST_F(CourseStateTest, StageOutsideTheEnumerationIsRefusedWithoutTouchingState) {
    // The count is the first value past the last stage; together with -1 below, both ends of the
    // range are tried.
    const auto bogus = static_cast<TCourseStage>(CourseStageCount);
    EXPECT_THROW(State.Unlock(bogus), std::out_of_range);
    EXPECT_THROW(State.MarkDone(bogus), std::out_of_range);
    EXPECT_THROW(StageInfo(static_cast<TCourseStage>(-1)), std::out_of_range);
    EXPECT_TRUE(Menu.Shown.empty());
    EXPECT_TRUE(Menu.Loads.empty());
}

// The texts are std::string, not const char*, so that a row can hold a zero byte; the control-byte
// row passes its length, 9, for that reason.
struct TRegistrationCase {
    const char* Name;
    std::string Utf8;
    std::string Cp1251;
};

// The last row shows the order of steps: 39 letters, two line feeds and "zz" make 43 characters,
// the feeds turn into blanks, and the cut at 40 keeps the letters and one blank, which is not
// trimmed.
const TRegistrationCase RegistrationCases[] = {
    {"empty", "", ""},
    {"Latin kept", "Smith-Jones 2", "Smith-Jones 2"},
    {"Cyrillic", "Иванов", "\xC8\xE2\xE0\xED\xEE\xE2"},
    {"Yo and capital Yo", "Ёжик ёж", "\xA8\xE6\xE8\xEA \xB8\xE6"},
    {"CJK becomes one ? per character", "日本", "??"},
    {"emoji becomes one ?", "A\xF0\x9F\x98\x80Z", "A?Z"},
    {"CR, LF and TAB become blanks", "a\rb\nc\td", "a b c d"},
    {"CR LF becomes two blanks", "x\r\ny", "x  y"},
    {"other control bytes and DEL become blanks", std::string("p\x01q\x1Fr\x7Fs\0t", 9), "p q r s t"},
    {"exactly 40 kept", std::string(40, 'a'), std::string(40, 'a')},
    {"45 cut to 40", std::string(40, 'a') + "bcdef", std::string(40, 'a')},
    // 45 Cyrillic letters are 90 UTF-8 bytes but 45 characters; the cut counts characters.
    {"45 Cyrillic cut to 40 characters", [] {
         // The repeating string constructor takes a single char, and this letter is two bytes in
         // UTF-8, so the text is built in a loop. The expected value can use that constructor
         // because the letter is one byte in CP1251.
         std::string s;
         for (int i = 0; i < 45; ++i) s += "ж";
         return s;
     }(),
     std::string(40, '\xE6')},
    {"cut after blanking keeps blanks counted", std::string(39, 'a') + "\n\nzz",
     std::string(39, 'a') + " "},
};

TEST(CourseStateRegistration, TextsAreConvertedBlankedAndCut) {
    for (const TRegistrationCase& c : RegistrationCases) {
        SCOPED_TRACE(c.Name);
        TCourseState state([] { return std::string(); });
        state.SetRegistration(c.Utf8, "", "");
        EXPECT_EQ(state.Surname, c.Cp1251);
    }
}

TEST(CourseStateRegistration, EachFieldGoesToItsOwnStringAndIsTreatedAlike) {
    TCourseState state([] { return std::string(); });
    // The group is 41 digits and a line feed, 42 characters, so the cut drops the last digit and
    // the blank. The tab after the first name is within the limit and stays as a trailing blank.
    state.SetRegistration("Петров", "Ян\t", std::string(41, '7') + "\n");
    EXPECT_EQ(state.Surname, "\xCF\xE5\xF2\xF0\xEE\xE2");
    EXPECT_EQ(state.FirstName, "\xDF\xED ");
    EXPECT_EQ(state.Group, std::string(40, '7'));
}

}  // namespace
}  // namespace ortex
