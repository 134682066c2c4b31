// Invariants of the question bank that a slip in its data would break.
#include "test/test_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ortex {
namespace {

// Every text of an entry: the question, then options 1 to 3.
std::vector<std::string> TextsOf(const TTestItem& item) {
    return {item.Question, item.Options[0], item.Options[1], item.Options[2]};
}

// Code points of a UTF-8 text; an empty result with ok false when the bytes are not valid UTF-8.
std::vector<char32_t> CodePoints(const std::string& text, bool& ok) {
    std::vector<char32_t> out;
    ok = true;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The number of bytes that follow the lead: none for ASCII, one for 110xxxxx, two for
        // 1110xxxx. Anything else is refused, including a stray continuation byte and the lead of
        // a four-byte sequence, so decoded values stay within U+FFFF.
        const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : -1;
        // Also refuses a sequence cut off by the end of the text, which keeps the reads below
        // inside the string. A two-byte lead as the last byte gives i + 1 equal to the size and
        // fails here.
        if (extra < 0 || i + extra >= text.size()) {
            ok = false;
            return {};
        }
        // Keeps only the payload bits of the lead; each following byte then adds six more. For
        // "к", bytes D0 BA, the lead leaves 0x10, which shifted by six is 0x400, and 0x3A makes it
        // 0x43A.
        char32_t cp = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : (lead & 0x0F);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            // Each following byte must have the form 10xxxxxx. Otherwise the whole text is given
            // up and the code points gathered so far are dropped.
            if ((next & 0xC0) != 0x80) {
                ok = false;
                return {};
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

class TTestBankTest : public ::testing::Test {
protected:
    TTestBank Bank;
};

TEST_F(TTestBankTest, EveryEntryHasThreeDifferentOptionsAndExactlyOneIsTheKey) {
    for (int n = 1; n <= TTestBank::Count; ++n) {
        SCOPED_TRACE("question " + std::to_string(n));
        const TTestItem& item = Bank.Item(n);
        EXPECT_FALSE(item.Question.empty());
        const std::set<std::string> distinct(item.Options.begin(), item.Options.end());
        // The set merges equal texts, so three members mean three different options. With no
        // repeats, the key can match at most one option, and the count below makes sure that it
        // matches one.
        EXPECT_EQ(distinct.size(), 3u);
        EXPECT_EQ(distinct.count(""), 0u);
        EXPECT_EQ(std::count(item.Options.begin(), item.Options.end(), item.Key), 1);
    }
}

TEST_F(TTestBankTest, KeyIsOptionOneInFourteenTwoInTwentyOneThreeInFive) {
    std::array<int, 3> perPosition{};
    for (int n = 1; n <= TTestBank::Count; ++n) {
        const TTestItem& item = Bank.Item(n);
        for (int k = 0; k < 3; ++k)
            if (item.Options[k] == item.Key) ++perPosition[k];
    }
    // The three numbers add up to 40, one key for each entry. Moving a key to another position
    // changes two of them, even if the entry stays valid in itself.
    EXPECT_EQ(perPosition, (std::array<int, 3>{14, 21, 5}));
}

TEST_F(TTestBankTest, NumbersOutsideTheBankAreRefused) {
    // The numbers next to both ends of the valid range, 0 and 41, and a negative one.
    for (int n : {0, -1, TTestBank::Count + 1}) {
        SCOPED_TRACE(n);
        EXPECT_THROW(Bank.Item(n), std::out_of_range);
    }
}

// A text offered in several questions, where it stands and in which of them it is the key.
struct TRecurringText {
    const char* Text;
    // Both numbers count from 1. The pairs must be listed by rising question number, because the
    // test gathers them in that order and compares the vectors element by element.
    std::vector<std::pair<int, int>> Places;  // question, option number
    // Holds only the questions where the text is the right answer. "4" is offered in ten questions
    // but is the key in eight, as 32 and 34 have other keys.
    std::set<int> KeyIn;
};

const TRecurringText RecurringTexts[] = {
    {"нет", {{2, 1}, {9, 1}, {13, 1}, {14, 1}, {15, 2}}, {15}},
    {"да", {{2, 2}, {9, 2}, {13, 2}, {14, 2}, {15, 1}}, {2, 9, 13, 14}},
    {"4",
     {{31, 2}, {32, 3}, {33, 1}, {34, 1}, {35, 2}, {36, 1}, {37, 2}, {38, 3}, {39, 1}, {40, 1}},
     {31, 33, 35, 36, 37, 38, 39, 40}},
    {"2", {{31, 1}, {32, 2}, {35, 1}, {37, 1}, {38, 1}}, {}},
    {"8", {{33, 3}, {34, 3}, {36, 2}, {37, 3}}, {34}},
    {"6", {{31, 3}, {33, 2}, {34, 2}}, {}},
    {"16", {{30, 1}, {40, 2}}, {30}},
    {"32", {{39, 2}, {40, 3}}, {}},
    {"4СЛУ-4СЛУ", {{22, 3}, {23, 3}, {24, 1}, {25, 3}}, {25}},
    {"4ТЧ-4ТЧ", {{22, 2}, {24, 2}}, {24}},
    {"4МБ", {{11, 2}, {26, 3}, {27, 1}}, {11}},
    {"4Е1", {{11, 3}, {12, 3}, {27, 3}}, {27}},
    {"4СЛУ", {{12, 1}, {26, 1}}, {}},
    {"блок LAN", {{6, 1}, {7, 1}}, {}},
    {"никак нельзя", {{16, 1}, {17, 1}}, {}},
    {"с помощью встроенного генератора", {{16, 2}, {17, 3}}, {16}},
};

TEST_F(TTestBankTest, RecurringTextsStandExactlyWhereListedAndAreKeysOnlyThere) {
    for (const TRecurringText& recurring : RecurringTexts) {
        SCOPED_TRACE(recurring.Text);
        std::vector<std::pair<int, int>> found;
        std::set<int> keyIn;
        for (int n = 1; n <= TTestBank::Count; ++n) {
            const TTestItem& item = Bank.Item(n);
            for (int k = 0; k < 3; ++k)
                if (item.Options[k] == recurring.Text) found.emplace_back(n, k + 1);
            // The key is looked up apart from the options, so a text that stands in the right
            // places but is the key of a wrong question still fails.
            if (item.Key == recurring.Text) keyIn.insert(n);
        }
        EXPECT_EQ(found, recurring.Places);
        EXPECT_EQ(keyIn, recurring.KeyIn);
    }
}

TEST_F(TTestBankTest, OnlyTheListedOptionTextsRecur) {
    std::set<std::string> listed;
    for (const TRecurringText& recurring : RecurringTexts) listed.insert(recurring.Text);
    std::set<std::string> seen;
    for (int n = 1; n <= TTestBank::Count; ++n)
        for (const std::string& option : Bank.Item(n).Options)
            if (!seen.insert(option).second) {
                EXPECT_EQ(listed.count(option), 1u) << option;
            }
}

// Spacing and punctuation that a rendered view hides; each text is checked exactly.
TEST_F(TTestBankTest, HiddenSpacingIsKept) {
    // How the part is compared: anywhere in the text, at its end, or as the whole text. AtEnd also
    // fails if anything is added after the part, even a space.
    enum TWhere { Inside, AtEnd, Whole };
    struct TCase {
        const char* Name;
        std::string Text;
        std::string Part;
        TWhere Where;
    };
    const TCase cases[] = {
        {"14: two spaces after the quote", Bank.Item(14).Question, "\"Ортекс\"  диагностировать", Inside},
        {"15: two spaces after the quote", Bank.Item(15).Question, "\"Ортекс\"  диагностировать", Inside},
        {"30: two spaces after для", Bank.Item(30).Question, "для  установки", Inside},
        {"20: space before the question mark", Bank.Item(20).Question, "сообщений ?", AtEnd},
        {"2: ends with a closing quote", Bank.Item(2).Question, "\"Локальный шлейф\"", AtEnd},
        {"10: ends with three full stops", Bank.Item(10).Question, "на блоке...", AtEnd},
        {"1: option 3 capitalised", Bank.Item(1).Options[2], "К блоку 4Е1", Whole},
        {"6: option 3 without a space", Bank.Item(6).Options[2], "блок4СЛУ", Whole},
        {"7: option 3 with 8 АК spaced", Bank.Item(7).Options[2], "блок 4АК, 8 АК", Whole},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        switch (c.Where) {
        case Inside: EXPECT_NE(c.Text.find(c.Part), std::string::npos) << c.Text; break;
        case AtEnd: EXPECT_TRUE(c.Text.ends_with(c.Part)) << c.Text; break;
        case Whole: EXPECT_EQ(c.Text, c.Part); break;
        }
    }
}

// Where doubled spaces, a space before "?" and an odd number of quotes occur in the whole bank.
TEST_F(TTestBankTest, IrregularTextsAreExactlyTheKnownOnes) {
    // These sets hold question numbers, so a question appears once however many of its texts show
    // the irregularity. Comparing whole sets catches a lost irregularity as well as a new one.
    std::set<int> doubleSpace, spaceBeforeMark, oddQuotes;
    for (int n = 1; n <= TTestBank::Count; ++n)
        for (const std::string& text : TextsOf(Bank.Item(n))) {
            if (text.find("  ") != std::string::npos) doubleSpace.insert(n);
            if (text.find(" ?") != std::string::npos) spaceBeforeMark.insert(n);
            // Counting bytes is enough here, since the bytes of a multi-byte UTF-8 character are
            // all 0x80 or above and cannot equal a quote.
            if (std::count(text.begin(), text.end(), '"') % 2 != 0) oddQuotes.insert(n);
            // Reading the first and last character needs a text that is not empty; the test of the
            // entries' options and questions checks for that.
            EXPECT_FALSE(text.front() == ' ' || text.back() == ' ') << n << ": " << text;
        }
    EXPECT_EQ(doubleSpace, (std::set<int>{14, 15, 30}));
    EXPECT_EQ(spaceBeforeMark, (std::set<int>{20}));
    EXPECT_EQ(oddQuotes, (std::set<int>{23, 24}));
    // Question 2 ends with a quote yet is not among the odd ones, so its quotes are paired and the
    // last one closes a pair.
    EXPECT_EQ(Bank.Item(2).Question.back(), '"');
}

// Latin letters only inside the listed names; everything else is Cyrillic, ASCII digits and
// punctuation, so a Latin "E" in "4Е1" or a typographic quote would show up here.
TEST_F(TTestBankTest, LatinLettersOnlyInTheListedNames) {
    const std::string latinNames[] = {"HDB3", "AMI", "Q3", "RS-232", "RJ-45", "LAN"};
    for (int n = 1; n <= TTestBank::Count; ++n)
        for (std::string text : TextsOf(Bank.Item(n))) {
            SCOPED_TRACE(std::to_string(n) + ": " + text);
            bool ok = false;
            // The text is decoded once, before the first round. If it cannot be decoded, the list
            // is empty and the loop does nothing, so the check of ok after it is what reports the
            // failure.
            for (char32_t cp : CodePoints(text, ok)) {
                const bool printableAscii = cp >= 0x20 && cp < 0x7F;
                // The Unicode Cyrillic block. Typographic quotes and long dashes lie outside both
                // ranges and are reported with their code point.
                const bool cyrillic = cp >= 0x0400 && cp <= 0x04FF;
                EXPECT_TRUE(printableAscii || cyrillic) << "code point " << unsigned(cp);
            }
            EXPECT_TRUE(ok) << "not UTF-8";
            for (const std::string& name : latinNames) {
                // Searches again after each removal until the name is gone, so a name that occurs
                // twice in one text leaves no letters behind.
                for (size_t at; (at = text.find(name)) != std::string::npos;) text.erase(at, name.size());
            }
            // Whatever Latin letter is left belongs to no listed name. Bytes of Cyrillic letters
            // lie outside both ranges, so looking at single bytes raises no false alarm.
            EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char ch) {
                return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
            })) << text;
        }
}

}  // namespace
}  // namespace ortex
