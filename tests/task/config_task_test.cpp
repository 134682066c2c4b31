// The configuration task's draw, its check of the seven counts and its key filter.
#include "task/config_task.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/random.h"

namespace ortex {
namespace {

// Returns the scripted values in turn and logs the calls in order.
class TScriptedRandom final : public TRandomSource {
public:
    void Randomize() override { Log.push_back("randomize"); }
    int Random(int n) override {
        Log.push_back("random " + std::to_string(n));
        return Script[FNext++ % Script.size()];
    }
    std::vector<int> Script{0};
    std::vector<std::string> Log;

private:
    size_t FNext = 0;
};

struct TVariantCase {
    TLoad Load;
    std::array<int, EntryCount> Counts;  // entries 1 to 7
};

// The load and the expected counts of variants 1 to 6.
const TVariantCase VariantCases[VariantCount] = {
    {{240, 40, 250}, {9, 9, 60, 9, 63, 10, 9}},   {{180, 30, 150}, {6, 6, 45, 6, 38, 8, 6}},
    {{120, 60, 100}, {5, 5, 30, 5, 25, 15, 5}},   {{210, 70, 150}, {8, 8, 53, 8, 38, 18, 8}},
    {{150, 100, 200}, {8, 8, 38, 8, 50, 25, 8}},  {{300, 110, 300}, {12, 12, 75, 12, 75, 28, 12}},
};

TEntryTexts Texts(const std::array<int, EntryCount>& counts) {
    TEntryTexts texts;
    for (int i = 0; i < EntryCount; ++i) texts[i] = std::to_string(counts[i]);
    return texts;
}

// The error text of the check, or "" when it gave an answer.
std::string ConversionError(const TConfigTask& task, const TEntryTexts& texts) {
    try {
        task.CheckCounts(texts);
    } catch (const EConvertError& e) {
        return e.what();
    }
    return "";
}

class TConfigTaskTest : public ::testing::Test {
protected:
    // Draws variant v (1 to 6) through the scripted generator.
    void Draw(int v) {
        Random.Script = {v - 1};
        Task.DrawVariant();
    }

    TScriptedRandom Random;
    TFormatSettings Format{','};
    TConfigTask Task{Random, Format};
};

TEST_F(TConfigTaskTest, DrawSeedsThenPicksEachVariantWithItsLoad) {
    for (int v = 1; v <= VariantCount; ++v) {
        SCOPED_TRACE("variant " + std::to_string(v));
        Random.Log.clear();
        Random.Script = {v - 1};
        const TLoad& load = Task.DrawVariant();
        EXPECT_EQ(Random.Log, (std::vector<std::string>{"randomize", "random 6"}));
        EXPECT_EQ(Task.Variant(), v);
        EXPECT_EQ(load.TransitChannels, VariantCases[v - 1].Load.TransitChannels);
        EXPECT_EQ(load.DigitalChannels, VariantCases[v - 1].Load.DigitalChannels);
        EXPECT_EQ(load.ExchangeLines, VariantCases[v - 1].Load.ExchangeLines);
        for (int entry = 1; entry <= EntryCount; ++entry) {
            EXPECT_EQ(TConfigTask::ExpectedCount(v, entry), VariantCases[v - 1].Counts[entry - 1]);
        }
    }
}

TEST_F(TConfigTaskTest, DrawOutsideTheRangeKeepsTheVariant) {
    Draw(3);
    Random.Script = {6};
    EXPECT_THROW(Task.DrawVariant(), std::out_of_range);
    EXPECT_EQ(Task.Variant(), 3);
}

// Every variant accepts exactly its own counts; one count off in any entry is wrong.
TEST_F(TConfigTaskTest, EachVariantAcceptsItsCountsAndRejectsAnySingleChange) {
    for (int v = 1; v <= VariantCount; ++v) {
        SCOPED_TRACE("variant " + std::to_string(v));
        Draw(v);
        const auto& counts = VariantCases[v - 1].Counts;
        EXPECT_TRUE(Task.CheckCounts(Texts(counts)));
        for (int i = 0; i < EntryCount; ++i) {
            for (int delta : {-1, 1}) {
                auto changed = counts;
                changed[i] += delta;
                EXPECT_FALSE(Task.CheckCounts(Texts(changed)))
                    << "entry " << i + 1 << " off by " << delta;
            }
        }
        // Another variant's counts are wrong here (no two variants share all seven).
        EXPECT_FALSE(Task.CheckCounts(Texts(VariantCases[v % VariantCount].Counts)));
        EXPECT_EQ(Task.Variant(), v) << "the check keeps the variant";
    }
}

// Any text that converts to exactly the count is right, as the entries may hold it.
TEST_F(TConfigTaskTest, TextsThatConvertToTheCountAreRight) {
    Draw(1);  // 9, 9, 60, 9, 63, 10, 9
    struct TCase {
        const char* Name;
        char Separator;
        std::string Entry1;
        bool Right;
    };
    const TCase cases[] = {
        {"leading zero", ',', "09", true},
        {"many leading zeros", ',', "0000009", true},
        {"decimal zero, comma", ',', "9,0", true},
        {"decimal zero, point", '.', "9.0", true},
        {"blanks around", ',', " 9 ", true},
        {"exponent", ',', "0,9e1", true},
        {"fraction", ',', "9,5", false},
        {"near but not equal", ',', "8,9999999", false},
        {"negative", ',', "-9", false},
        {"huge digit string", ',', "99999999999999999999999999", false},
        // Digit strings beyond the range of a double still are plain integers.
        {"309 nines", ',', std::string(309, '9'), false},
        {"nine and 400 zeros", ',', "9" + std::string(400, '0'), false},
        {"400 zeros and nine", ',', std::string(400, '0') + "9", true},
        {"400 zeros, nine and a zero", ',', std::string(400, '0') + "90", false},
        {"all zeros", ',', std::string(400, '0'), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TFormatSettings format{c.Separator};
        TConfigTask task(Random, format);
        Random.Script = {0};
        task.DrawVariant();
        TEntryTexts texts = Texts(VariantCases[0].Counts);
        texts[0] = c.Entry1;
        bool right = !c.Right;
        EXPECT_NO_THROW(right = task.CheckCounts(texts));
        EXPECT_EQ(right, c.Right);
    }
}

// All seven texts are converted, in the order 1, 4, 7, 2, 5, 6, 3, before anything is compared.
TEST_F(TConfigTaskTest, ConversionErrorNamesTheFirstBadEntryInConversionOrder) {
    Draw(2);
    struct TCase {
        const char* Name;
        std::vector<std::pair<int, const char*>> Bad;  // entry, text
        std::string Error;
    };
    const TCase cases[] = {
        {"empty entry", {{5, ""}}, "'' is not a valid floating point value"},
        {"pasted letters", {{3, "abc"}}, "'abc' is not a valid floating point value"},
        {"wrong separator", {{6, "8.0"}}, "'8.0' is not a valid floating point value"},
        {"lone minus", {{2, "-"}}, "'-' is not a valid floating point value"},
        {"overflowing exponent", {{7, "1e999"}}, "'1e999' is not a valid floating point value"},
        {"Cyrillic text", {{1, "шесть"}}, "'шесть' is not a valid floating point value"},
        {"entry 4 before entry 2", {{2, "x2"}, {4, "x4"}}, "'x4' is not a valid floating point value"},
        {"entry 7 before entry 2", {{2, "x2"}, {7, "x7"}}, "'x7' is not a valid floating point value"},
        {"entry 6 before entry 3", {{3, "x3"}, {6, "x6"}}, "'x6' is not a valid floating point value"},
        {"entry 1 first of all", {{3, "x3"}, {1, "x1"}}, "'x1' is not a valid floating point value"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TEntryTexts texts = Texts(VariantCases[1].Counts);
        for (const auto& [entry, text] : c.Bad) texts[entry - 1] = text;
        EXPECT_EQ(ConversionError(Task, texts), c.Error);
    }
    // A wrong count in entry 1 does not hide a bad text further on: nothing is compared first.
    for (const std::string& wrong : {std::string("1"), std::string(500, '7')}) {
        TEntryTexts texts = Texts(VariantCases[1].Counts);
        texts[0] = wrong;
        texts[2] = "";
        EXPECT_EQ(ConversionError(Task, texts), "'' is not a valid floating point value");
    }
    // A digit string too long for a double keeps the overflow error where it has a separator or
    // an exponent: only plain digit strings are integers of any length.
    TEntryTexts texts = Texts(VariantCases[1].Counts);
    texts[3] = std::string(309, '9') + ",0";
    EXPECT_EQ(ConversionError(Task, texts), "'" + texts[3] + "' is not a valid floating point value");
    EXPECT_EQ(Task.Variant(), 2);
}

TEST(TConfigTaskKeys, DigitsAndBackspacePassEverythingElseButEnterIsDiscarded) {
    struct TCase {
        const char* Name;
        char32_t Key;
        TKeyAction Action;
    };
    const TCase cases[] = {
        {"0", U'0', kaPass},        {"5", U'5', kaPass},          {"9", U'9', kaPass},
        {"backspace", 8, kaPass},   {"letter", U'a', kaDiscard},  {"capital", U'Z', kaDiscard},
        {"minus", U'-', kaDiscard}, {"plus", U'+', kaDiscard},    {"blank", U' ', kaDiscard},
        {"comma", U',', kaDiscard}, {"point", U'.', kaDiscard},   {"Cyrillic", U'ж', kaDiscard},
        {"tab", 9, kaDiscard},      {"line feed", 10, kaDiscard}, {"escape", 27, kaDiscard},
        {"nul", 0, kaDiscard},      {"delete", 127, kaDiscard},   {"slash", U'/', kaDiscard},
        {"colon", U':', kaDiscard}, {"full-width 1", U'１', kaDiscard},
    };
    for (int entry = 1; entry <= EntryCount; ++entry) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + " in entry " + std::to_string(entry));
            EXPECT_EQ(TConfigTask::FilterKey(entry, c.Key).Action, c.Action);
        }
    }
}

// Enter leads through the entries row by row as they stand on screen, then to "Готово".
TEST(TConfigTaskKeys, EnterFollowsTheFocusChainToTheCheckButton) {
    const int chain[] = {1, 7, 4, 2, 5, 3, 6, CheckButtonFocus};
    for (size_t i = 0; i + 1 < std::size(chain); ++i) {
        SCOPED_TRACE("from entry " + std::to_string(chain[i]));
        EXPECT_EQ(TConfigTask::FilterKey(chain[i], KeyEnter),
                  (TKeyVerdict{kaMoveFocus, chain[i + 1]}));
    }
}

TEST(TConfigTaskKeys, NumbersOutsideTheTablesAreRejected) {
    for (int entry : {0, 8, -1}) {
        EXPECT_THROW(TConfigTask::FilterKey(entry, U'1'), std::out_of_range);
        EXPECT_THROW(TConfigTask::ExpectedCount(1, entry), std::out_of_range);
    }
    for (int variant : {0, 7}) {
        EXPECT_THROW(TConfigTask::LoadVariant(variant), std::out_of_range);
        EXPECT_THROW(TConfigTask::ExpectedCount(variant, 1), std::out_of_range);
    }
}

}  // namespace
}  // namespace ortex
