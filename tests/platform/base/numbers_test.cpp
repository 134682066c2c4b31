// Decimal text to floating point and back under both decimal separators.
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/numbers.h"

using namespace ortex;

namespace {

// Each case names its settings explicitly, so both separators are checked in the same run.
const TFormatSettings Russian{','};
const TFormatSettings English{'.'};

struct TParseCase {
    const char* Name;
    const char* Text;
    TFormatSettings Settings;
    double Expected;
};

const TParseCase ParseCases[] = {
    {"leading zero", "09", Russian, 9},
    {"plain integer", "63", Russian, 63},
    {"comma under Russian settings", "-13,9", Russian, -13.9},
    {"point under English settings", "2.5", English, 2.5},
    {"blanks around", "  12  ", Russian, 12},
    {"plus sign", "+7", Russian, 7},
    {"exponent", "1,5E2", Russian, 150},
    {"trailing separator", "5,", Russian, 5},
    {"leading separator", ",5", Russian, 0.5},
    {"many leading zeros", "0000000000000000000009", Russian, 9},
};

TEST(StrToFloat, AcceptsDecimalTexts) {
    for (const auto& c : ParseCases) {
        // EXPECT_DOUBLE_EQ allows a few units in the last place, since a value such as -13.9 has
        // no exact binary form.
        EXPECT_DOUBLE_EQ(StrToFloat(c.Text, c.Settings), c.Expected) << c.Name;
    }
}

struct TRejectCase {
    const char* Name;
    const char* Text;
    TFormatSettings Settings;
};

// "2.5" fails here under Russian and passes in ParseCases under English, so a separator counts
// only under its own settings. Blanks are accepted around a number but not inside it. "1E999" is
// well formed yet exceeds the range of a double, and must be refused rather than become infinity.
const TRejectCase RejectCases[] = {
    {"empty", "", Russian},
    {"letters", "abc", Russian},
    {"point under Russian settings", "2.5", Russian},
    {"comma under English settings", "2,5", English},
    {"sign alone", "-", Russian},
    {"separator alone", ",", Russian},
    {"two separators", "1,2,3", Russian},
    {"digits then letters", "12шт", Russian},
    {"exponent without digits", "1E", Russian},
    {"blank inside", "1 2", Russian},
    {"overflow to infinity", "1E999", Russian},
    {"hex", "0x10", Russian},
};

TEST(StrToFloat, RejectsWithTheExactMessage) {
    for (const auto& c : RejectCases) {
        try {
            StrToFloat(c.Text, c.Settings);
            // Reached only when the call returned without throwing. The failure is recorded and
            // the loop goes on to the remaining texts.
            ADD_FAILURE() << c.Name << ": accepted";
        } catch (const EConvertError& e) {
            // The message quotes the text exactly as given, so for the empty text it starts with
            // two adjacent quotes.
            EXPECT_EQ(std::string(e.what()), std::string("'") + c.Text + "' is not a valid floating point value")
                << c.Name;
        }
    }
}

struct TFormatCase {
    const char* Name;
    double Value;
    TFormatSettings Settings;
    const char* Expected;
};

// The sums stay written as arithmetic so that they carry its binary rounding into FloatToStr.
// Negative zero must lose its sign, and the large value has exactly fifteen digits, all of which
// must appear without an exponent.
const TFormatCase FormatCases[] = {
    {"one decimal, Russian", -13.9, Russian, "-13,9"},
    {"whole value has no separator", -14, Russian, "-14"},
    {"sum with rounding noise", 0 / 10.0 + -13.7 - 0.3, Russian, "-14"},
    {"reading 50 Hz lowest", 0 / 10.0 + -33.5 - 0.3, Russian, "-33,8"},
    {"reading 300 Hz", 2 / 10.0 + 3.8 - 0.1, Russian, "3,9"},
    {"English separator", 2.5, English, "2.5"},
    {"zero", 0.0, Russian, "0"},
    {"negative zero", -0.0, Russian, "0"},
    {"large whole value", 123456789012345.0, Russian, "123456789012345"},
};

TEST(FloatToStr, GeneralFormWithFifteenDigits) {
    for (const auto& c : FormatCases) {
        EXPECT_EQ(FloatToStr(c.Value, c.Settings), c.Expected) << c.Name;
    }
}

TEST(FloatToStr, EveryBenchReadingShowsOneDecimalOrNone) {
    // Every value k/10 + base - offset that a reading can take prints exactly, with no noise digits.
    const double bases[] = {-33.5, -13.7, 2.2, 3.8, 2.9, 2.5, -2.0, -8.5, -13.2, -27.7};
    for (double base : bases) {
        for (int n : {3, 7}) {
            // The offset centres the steps on the base: three steps run from -0.1 to +0.1, seven
            // from -0.3 to +0.3. With base -33.5, n = 7 and k = 0 the reading is -33.8.
            const double offset = n == 7 ? 0.3 : 0.1;
            for (int k = 0; k < n; ++k) {
                const std::string text = FloatToStr(k / 10.0 + base - offset, Russian);
                const auto comma = text.find(',');
                if (comma != std::string::npos) {
                    // The difference counts the comma and everything after it. "-33,8" has 5
                    // characters with the comma at index 3, which leaves 2; a noise digit would
                    // make it more.
                    EXPECT_EQ(text.size() - comma, 2u) << text;
                }
            }
        }
    }
}

}  // namespace
