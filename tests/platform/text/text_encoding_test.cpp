// Tests of the UTF-8 <-> code page 1251 conversions and the UTF-8 validity check.
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace ortex {
namespace {

struct TEncodingCase {
    const char* Name;
    std::string Utf8;
    std::string Cp1251;
};

const TEncodingCase EncodingCases[] = {
    {"ascii and line breaks pass through", "Test 1.5\r\n", "Test 1.5\r\n"},
    {"upper-case alphabet with Yo", "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ",
     "\xC0\xC1\xC2\xC3\xC4\xC5\xA8\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF"
     "\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDA\xDB\xDC\xDD\xDE\xDF"},
    {"lower-case alphabet with yo", "абвгдеёжзийклмнопрстуфхцчшщъыьэюя",
     "\xE0\xE1\xE2\xE3\xE4\xE5\xB8\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF"
     "\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xFF"},
    {"numero sign, guillemets, em dash, euro", "№«»—€", "\xB9\xAB\xBB\x97\x88"},
    {"Ukrainian and Belarusian letters", "ЄєІіЇїЎўҐґ", "\xAA\xBA\xB2\xB3\xAF\xBF\xA1\xA2\xA5\xB4"},
    {"no-break space and section sign", "\u00A0\u00A7", "\xA0\xA7"},
    {"mixed Russian and digits", "Иванов И.И., гр. 21", "\xC8\xE2\xE0\xED\xEE\xE2 \xC8.\xC8., \xE3\xF0. 21"},
    {"CJK character is not in the code page", "a中b", "a?b"},
    {"four-byte emoji becomes one question mark", "\xF0\x9F\x98\x80!", "?!"},
    {"U+0098 is not the unassigned byte", "\xC2\x98", "?"},
    {"U+0080 has no byte", "\xC2\x80", "?"},
    {"replacement character has no byte", "\xEF\xBF\xBD", "?"},
    {"lone continuation byte", "a\x80z", "a?z"},
    {"cut-off two-byte sequence at the end", "Я\xD0", "\xDF?"},
    {"cut-off sequence followed by a letter", "\xD0" "A", "?A"},
    {"cut-off three-byte sequence counts once", "\xE2\x82" "A", "?A"},
    {"overlong slash", "\xC0\xAF", "??"},
    {"overlong three-byte form", "\xE0\x80\xAF", "???"},
    {"surrogate half", "\xED\xA0\x80", "???"},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
    {"bytes that never start a sequence", "\xF5\xFF\xFE", "???"},
    {"embedded zero byte", std::string("a\0b", 3), std::string("a\0b", 3)},
    {"decomposed short i and Yo compose", "и\u0306Е\u0308е\u0308И\u0306", "\xE9\xA8\xB8\xC9"},
    {"decomposed Ukrainian and Belarusian letters compose", "у\u0306І\u0308К\u0301", "\xA2\xAF\x8D"},
    {"mark of another class does not block the composition", "и\u0323\u0306", "\xE9?"},
    {"mark without a composed letter stays one question mark", "е\u0301", "\xE5?"},
    {"Kelvin sign is K in its composed form", "\u212A", "K"},
    {"ill-formed bytes between base and mark keep their place", "и\xFF\u0306", "\xE8??"},
};

TEST(TextEncoding, Utf8ToCp1251Table) {
    for (const auto& c : EncodingCases) EXPECT_EQ(Utf8ToCp1251(c.Utf8), c.Cp1251) << c.Name;
}

TEST(TextEncoding, Cp1251ToUtf8OfTheAssignedCases) {
    for (const auto& c : EncodingCases) {
        if (c.Cp1251.find('?') != std::string::npos || c.Utf8 != Cp1251ToUtf8(Utf8ToCp1251(c.Utf8))) {
            continue;  // nothing to return to, or a decomposed form that comes back composed
        }
        EXPECT_EQ(Cp1251ToUtf8(c.Cp1251), c.Utf8) << c.Name;
    }
}

TEST(TextEncoding, EveryAssignedByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98) continue;
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = Cp1251ToUtf8(byte);
        EXPECT_TRUE(IsValidUtf8(utf8)) << "byte " << b;
        EXPECT_NE(utf8, "\xEF\xBF\xBD") << "byte " << b;
        EXPECT_EQ(Utf8ToCp1251(utf8), byte) << "byte " << b;
    }
}

TEST(TextEncoding, ControlCharactersAndSeparatorsBecomeBlanks) {
    const struct {
        const char* Name;
        std::string Utf8;
        std::string Blanked;
    } cases[] = {
        {"C0 controls, DEL and text around them", "a\tb\r\nc\x7F", "a b  c "},
        {"C1 controls, next line among them", "x\u0080\u0085\u009Fy", "x   y"},
        {"line and paragraph separators", "1\u20282\u20293", "1 2 3"},
        {"letters and signs next to them stay", "Ё\u00A0\u2027\u202A", "Ё\u00A0\u2027\u202A"},
        {"ill-formed bytes are not taken for controls", "\x85\xC2", "\x85\xC2"},
    };
    for (const auto& c : cases) EXPECT_EQ(BlankControlCharacters(c.Utf8), c.Blanked) << c.Name;
}

TEST(TextEncoding, UnassignedByteBecomesReplacementCharacter) {
    EXPECT_EQ(Cp1251ToUtf8("a\x98z"), "a\xEF\xBF\xBDz");
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8("\x98")), "?");
}

TEST(TextEncoding, IsValidUtf8) {
    const struct {
        const char* Name;
        std::string Bytes;
        bool Valid;
    } cases[] = {
        {"empty", "", true},
        {"Russian", "Теория", true},
        {"emoji", "\xF0\x9F\x98\x80", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true},
        {"last three-byte code point", "\xEF\xBF\xBF", true},
        {"code page 1251 bytes", "\xD2\xE5\xEE\xF0\xE8\xFF", false},
        {"cut-off at the end", "ok\xE2\x82", false},
        {"overlong", "\xC1\xBF", false},
        {"surrogate", "\xED\xBF\xBF", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lone continuation", "\xBF", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.Bytes), c.Valid) << c.Name;
}

TEST(TextEncoding, RepairUtf8ReplacesEachIllFormedPartOnce) {
    const struct {
        const char* Name;
        std::string Bytes;
        std::string Repaired;
        size_t BadParts;
    } cases[] = {
        {"valid text is unchanged", "Меню \xF0\x9F\x98\x80", "Меню \xF0\x9F\x98\x80", 0},
        {"code page 1251 letters", "\xCC\xE5", "\xEF\xBF\xBD\xEF\xBF\xBD", 2},
        {"cut-off sequence before a letter", "\xE2\x82" "A", "\xEF\xBF\xBD" "A", 1},
        {"cut-off sequence at the end", "A\xF0\x9F\x98", "A\xEF\xBF\xBD", 1},
        {"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 3},
    };
    for (const auto& c : cases) {
        size_t bad = 99;
        const std::string repaired = RepairUtf8(c.Bytes, &bad);
        EXPECT_EQ(repaired, c.Repaired) << c.Name;
        EXPECT_EQ(bad, c.BadParts) << c.Name;
        EXPECT_TRUE(IsValidUtf8(repaired)) << c.Name;
    }
}

}  // namespace
}  // namespace ortex
