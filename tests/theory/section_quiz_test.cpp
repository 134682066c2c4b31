// The section quizzes' keys, verdicts, answer enabling and attempt counting.
#include "theory/section_quiz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/course_state.h"

namespace ortex {
namespace {

// Holds the section quizzes to a hand-written table of key boxes and captions, one row for each
// page of three sections. Box names from a row are turned into indices 0 to 14, the indices into a
// page state, and the state goes to Check, whose verdict and effect on the attempt counters are
// compared with what the row implies. The fixture gives each test a new course state with a quiz
// built on it, so counts never carry over between tests. The SectionQuizData tests read only
// static texts and names and need no fixture.
struct TPageKey {
    int Section;
    int Page;
    std::array<const char*, 5> Boxes;     // the key box of each question, in order
    std::array<const char*, 5> Captions;  // the key option's caption
};

// Rows stand in the order of the attempt counters, and some tests pick a row by position: 0 is
// section 1 page 1, 3 is section 2 page 2, 4 is section 3 page 1. Inserting or moving a row
// changes what those tests judge.
const TPageKey PageKeys[] = {
    {1, 1, {"CheckBox16", "CheckBox20", "CheckBox22", "CheckBox27", "CheckBox30"},
     {"15", "1", "3U84TE", "переменное 220,24-60", "RS 232"}},
    {1, 2, {"CheckBox2", "CheckBox4", "CheckBox7", "CheckBox11", "CheckBox15"},
     {"Да", "3U", "ЦП-91", "блоки согласующих устройств", "4ТЧ, 4ТЕМ"}},
    {2, 1, {"CheckBox18", "CheckBox19", "CheckBox22", "CheckBox27", "CheckBox28"},
     {"4АК", "4СЛУ", "8АК", "3-х проводном", "мультиплексор ввода-вывода"}},
    {2, 2, {"CheckBox2", "CheckBox6", "CheckBox7", "CheckBox10", "CheckBox15"},
     {"15 км", "4АЛ", "4ТЕМ", "4С64", "4МБ"}},
    {3, 1, {"CheckBox16", "CheckBox21", "CheckBox22", "CheckBox25", "CheckBox29"},
     {"да", "да", "600 Ом", "не менее 35 мА", "не поддерживает"}},
    {3, 2, {"CheckBox2", "CheckBox5", "CheckBox9", "CheckBox11", "CheckBox15"},
     {"0/-6 дБм", "120 Ом", "2048 кГц", "симетричны", "только с HDB3 на AMI и обратно"}},
};

std::string PageName(const TPageKey& key) {
    return "section " + std::to_string(key.Section) + " page " + std::to_string(key.Page);
}

// The page's box index (0 to 14) of a designer name, or -1.
int BoxIndex(int page, const std::string& name) {
    // Page 1 carries CheckBox16 to CheckBox30 and page 2 CheckBox1 to CheckBox15, so the page
    // matters: "CheckBox22" is 6 on page 1 and -1 on page 2.
    for (int box = 0; box < QuizBoxesPerPage; ++box) {
        if (TSectionQuiz::BoxName(page, box) == name) return box;
    }
    return -1;
}

// Keeps the question order, so element q is the key of question q. Section 1 page 1 gives 0, 4, 6,
// 11, 14. An unknown name stays in the result as -1.
std::vector<int> KeyIndices(const TPageKey& key) {
    std::vector<int> result;
    for (const char* name : key.Boxes) result.push_back(BoxIndex(key.Page, name));
    return result;
}

// Builds a page with just these boxes ticked; an empty list gives an untouched page. The indices
// are used as they are, so they must lie in 0 to 14.
TQuizPageState Ticked(const std::vector<int>& boxes) {
    TQuizPageState state{};
    for (int box : boxes) state[box] = cbChecked;
    return state;
}

class SectionQuizTest : public ::testing::Test {
protected:
    // Must stay above Quiz: members are initialized in declaration order, and Quiz is built from
    // Course.
    TCourseState Course{[] { return std::string("/work"); }};
    TSectionQuiz Quiz{Course};

    // Judges the page and checks that only its own counter moved, by one.
    TQuizVerdict CheckCounted(const TPageKey& key, const TQuizPageState& state) {
        // A copy of all six counters, so the comparison below also notices a press counted on
        // another page.
        const auto before = Course.QuizAttempts;
        const TQuizVerdict verdict = Quiz.Check(key.Section, key.Page, state);
        auto expected = before;
        // Two counters per section: section 3 page 1 gives (3 - 1) * 2 + 0 = 4.
        const int index = (key.Section - 1) * 2 + (key.Page - 1);
        // The sum is an int; the cast brings it back to 8 bits, so 255 is followed by 0 as in the
        // real counter.
        expected[index] = static_cast<uint8_t>(expected[index] + 1);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a verdict.
        EXPECT_EQ(Course.QuizAttempts, expected) << PageName(key);
        return verdict;
    }
};

TEST_F(SectionQuizTest, KeyBoxesAndCaptionsOfEveryPage) {
    for (const TPageKey& key : PageKeys) {
        SCOPED_TRACE(PageName(key));
        const std::vector<int> keys = KeyIndices(key);
        for (int q = 0; q < 5; ++q) {
            // Has to come before the division: -1 / 3 is 0 in C++, so an unknown name would pass
            // as a box of question 0.
            ASSERT_GE(keys[q], 0) << key.Boxes[q];
            // Each question owns three neighbouring boxes, so index 11 belongs to question 11 / 3
            // = 3, counted from 0.
            EXPECT_EQ(keys[q] / 3, q) << key.Boxes[q] << " belongs to another question";
            EXPECT_EQ(TSectionQuiz::BoxCaption(key.Section, key.Page, keys[q]), key.Captions[q]);
        }
        for (int box = 0; box < QuizBoxesPerPage; ++box) {
            // Covers the ten other boxes too: a box the row does not name must not be reported as
            // a key.
            const bool expected = std::count(keys.begin(), keys.end(), box) == 1;
            EXPECT_EQ(TSectionQuiz::IsKeyBox(key.Section, key.Page, box), expected) << box;
        }
    }
}

// Makes 17 counted presses per page: all keys, none, five with one key left out, and ten with one
// wrong box added.
TEST_F(SectionQuizTest, VerdictsOfEveryPage) {
    for (const TPageKey& key : PageKeys) {
        SCOPED_TRACE(PageName(key));
        const std::vector<int> keys = KeyIndices(key);
        EXPECT_EQ(CheckCounted(key, Ticked(keys)), qvRight);
        EXPECT_EQ(CheckCounted(key, Ticked({})), qvIncomplete);
        for (int dropped = 0; dropped < 5; ++dropped) {
            std::vector<int> four = keys;
            four.erase(four.begin() + dropped);
            EXPECT_EQ(CheckCounted(key, Ticked(four)), qvIncomplete) << "without " << dropped;
        }
        for (int box = 0; box < QuizBoxesPerPage; ++box) {
            if (TSectionQuiz::IsKeyBox(key.Section, key.Page, box)) continue;
            std::vector<int> six = keys;
            six.push_back(box);
            // All five keys are ticked here, so the extra box alone turns the verdict from right
            // to wrong.
            EXPECT_EQ(CheckCounted(key, Ticked(six)), qvWrong) << "plus " << box;
        }
    }
}

TEST_F(SectionQuizTest, WrongBoxOutweighsMissingKeys) {
    // Question 2 of section 3 page 1: its key "да" together with "нет", nothing else ticked.
    const TPageKey& key = PageKeys[4];
    // CheckBox21 has index 5, the last box of question 2, whose boxes are 3 to 5. Subtracting 1 or
    // 2 therefore stays within the same question.
    const int keyBox = BoxIndex(1, "CheckBox21");
    EXPECT_EQ(CheckCounted(key, Ticked({keyBox, keyBox - 2})), qvWrong);
    EXPECT_EQ(CheckCounted(key, Ticked({keyBox - 1})), qvWrong);
}

TEST_F(SectionQuizTest, GrayedBoxCountsAsNotTicked) {
    const TPageKey& key = PageKeys[0];
    const int box19 = BoxIndex(1, "CheckBox19");
    // Index 3 is the first box of question 2, whose key is index 4. It is a wrong box, so ticking
    // it must spoil an otherwise right page.
    ASSERT_EQ(box19, 3);
    EXPECT_TRUE(TSectionQuiz::HasGrayedState(1, 1, box19));
    EXPECT_FALSE(TSectionQuiz::HasGrayedState(1, 2, box19));
    EXPECT_FALSE(TSectionQuiz::HasGrayedState(2, 1, box19));

    TQuizPageState state = Ticked(KeyIndices(key));
    // The same box is tried grayed and then checked over the full set of keys; only the checked
    // state makes the page wrong.
    state[box19] = cbGrayed;
    EXPECT_EQ(CheckCounted(key, state), qvRight);
    state[box19] = cbChecked;
    EXPECT_EQ(CheckCounted(key, state), qvWrong);

    TQuizPageState onlyGrayed{};
    onlyGrayed[box19] = cbGrayed;
    EXPECT_FALSE(Quiz.AnswerEnabled(1, 1, onlyGrayed));
}

TEST_F(SectionQuizTest, AnswerEnabledWhenAnyBoxIsTicked) {
    for (const TPageKey& key : PageKeys) {
        SCOPED_TRACE(PageName(key));
        EXPECT_FALSE(Quiz.AnswerEnabled(key.Section, key.Page, Ticked({})));
        for (int box = 0; box < QuizBoxesPerPage; ++box) {
            EXPECT_TRUE(Quiz.AnswerEnabled(key.Section, key.Page, Ticked({box}))) << box;
        }
    }
    // Asking whether the answer is enabled is not an attempt. The extra parentheses keep the macro
    // from splitting its argument at the comma inside the template brackets.
    EXPECT_EQ(Course.QuizAttempts, (std::array<uint8_t, 6>{}));
}

TEST_F(SectionQuizTest, TwoHundredFiftySixthPressWrapsToZero) {
    const TPageKey& key = PageKeys[3];
    // Index 3 is section 2 page 2. The neighbours hold 7, so a carry or a write to the wrong
    // counter would show.
    Course.QuizAttempts = {7, 7, 7, 254, 7, 7};
    EXPECT_EQ(Quiz.Check(2, 2, Ticked(KeyIndices(key))), qvRight);
    EXPECT_EQ(Course.QuizAttempts[3], 255);
    // An incomplete page counts as a press too, and this one takes 255 to 0.
    EXPECT_EQ(Quiz.Check(2, 2, Ticked({})), qvIncomplete);
    EXPECT_EQ(Course.QuizAttempts, (std::array<uint8_t, 6>{7, 7, 7, 0, 7, 7}));
}

TEST(SectionQuizData, BoxNamesFollowThePages) {
    struct TCase {
        int Page, Box;
        const char* Name;
    };
    const TCase cases[] = {{1, 0, "CheckBox16"}, {1, 3, "CheckBox19"}, {1, 14, "CheckBox30"},
                           {2, 0, "CheckBox1"},  {2, 5, "CheckBox6"},  {2, 14, "CheckBox15"}};
    for (const TCase& c : cases) EXPECT_EQ(TSectionQuiz::BoxName(c.Page, c.Box), c.Name);
}

TEST(SectionQuizData, LabelsKeepTheirNumberLinesAndSpacing) {
    for (int section = 1; section <= 3; ++section) {
        for (int page = 1; page <= 2; ++page) {
            for (int q = 1; q <= 5; ++q) {
                const std::string& label = TSectionQuiz::Question(section, page, q).Label;
                // Numbers run on over the two pages of a section: page 2 question 3 is (2 - 1) * 5
                // + 3 = 8.
                const std::string number = "Вопрос №" + std::to_string((page - 1) * 5 + q);
                EXPECT_EQ(label.rfind(number, 0), 0u) << label;
                const bool singleLine = section == 2 && page == 1 && q == 5;
                EXPECT_EQ(label.find("\r\n") == std::string::npos, singleLine) << label;
                // The first line-break character must begin a "\r\n" pair, so a lone "\n" fails.
                // In the single-line label both searches find nothing and are equal.
                EXPECT_EQ(label.find_first_of("\r\n"), label.find("\r\n")) << label;
            }
        }
    }
    struct TCase {
        int Section, Page, Question;
        const char* Label;
    };
    // Compared character by character: the doubled spaces and the spaces before a break or at the
    // end belong to the expected text.
    const TCase cases[] = {
        {1, 1, 1,
         "Вопрос №1 \r\nСколько блоков в мультиплексоре отведено под установку согласующих "
         "устройств?"},
        {2, 1, 5, "Вопрос №5 Промежуточный мультиплексор - это ...?"},
        {2, 2, 3,
         "Вопрос №8\r\nПри транзите каналов ТЧ какая из плат  обеспечивает не только "
         "4-ехпроводный режим передачи?"},
        {2, 2, 5,
         "Вопрос №10\r\nКакому блоку мультиплексора \"Ортекс\" абонентским устройством служит "
         "телефон МБ?"},
        {3, 1, 5, "Вопрос №5\r\nПоддерживает ли плата 4СЛУ автоотбой? "},
        {3, 2, 1,
         "Вопрос №6\r\nКакой из режимов входных/выходных уровней платы 4ТЕМ используется для "
         "двухпроводного режима? "},
        {3, 2, 2,
         "Вопрос №7\r\nКакова величина входного и выходного сопротивления окончания  платы 1Е1?"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TSectionQuiz::Question(c.Section, c.Page, c.Question).Label, c.Label);
    }
}

TEST(SectionQuizData, TitlesAndVerdictTexts) {
    // STREQ compares the characters; EXPECT_EQ on two char pointers would compare addresses.
    EXPECT_STREQ(TSectionQuiz::SectionTitle(1), "Структурная схема");
    EXPECT_STREQ(TSectionQuiz::SectionTitle(2), "Типы соединений");
    EXPECT_STREQ(TSectionQuiz::SectionTitle(3), "Описание блоков");
    EXPECT_STREQ(TSectionQuiz::VerdictText(qvWrong), "Не верно! Думайте еще.");
    EXPECT_STREQ(TSectionQuiz::VerdictText(qvRight), "Верно! Нажмите Ок для продолжения.");
    EXPECT_STREQ(TSectionQuiz::VerdictText(qvIncomplete), "");
}

TEST_F(SectionQuizTest, PlacesOutsideTheQuizAreRefusedWithoutCounting) {
    struct TCase {
        int Section, Page;
    };
    // Section and page need separate range checks: {1, 3} would give counter index 2, which is a
    // valid index but belongs to section 2 page 1.
    const TCase cases[] = {{0, 1}, {4, 1}, {1, 0}, {1, 3}, {-1, -1}};
    for (const TCase& c : cases) {
        EXPECT_THROW(Quiz.Check(c.Section, c.Page, Ticked({})), std::out_of_range);
        EXPECT_THROW(Quiz.AnswerEnabled(c.Section, c.Page, Ticked({})), std::out_of_range);
    }
    EXPECT_THROW(TSectionQuiz::Question(1, 1, 6), std::out_of_range);
    EXPECT_THROW(TSectionQuiz::BoxName(1, 15), std::out_of_range);
    EXPECT_THROW(TSectionQuiz::BoxCaption(1, 1, -1), std::out_of_range);
    EXPECT_EQ(Course.QuizAttempts, (std::array<uint8_t, 6>{}));
}

}  // namespace
}  // namespace ortex
