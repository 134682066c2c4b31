// Conversions between UTF-8 and the Cyrillic Windows code page 1251, done by table, not by locale;
// ICU composes decomposed letters first.
#include "platform/text_encoding.h"

#include <unicode/unorm2.h>

#include <array>
#include <cstdint>
#include <vector>

namespace ortex {

namespace {

// The characters of bytes 0x80..0xFF in code page 1251; 0 marks the one unassigned byte, 0x98.
// Generated from Python's 'cp1251' codec.
constexpr std::array<char16_t, 128> Cp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 0xC0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 0xC8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 0xD0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 0xD8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // 0xE0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // 0xE8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // 0xF0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // 0xF8
};

constexpr char32_t Invalid = 0xFFFFFFFF;

// Decodes the code point starting at bytes[i] and moves i past it. A byte sequence that is not
// well-formed yields Invalid and moves i past its maximal ill-formed part (at least one byte),
// so that a cut-off sequence counts once and the byte that interrupted it is read again.
char32_t NextCodePoint(const std::string& bytes, size_t& i) {
    const auto byteAt = [&](size_t k) { return static_cast<uint8_t>(bytes[k]); };
    const uint8_t lead = byteAt(i++);
    if (lead < 0x80) return lead;
    int length;
    char32_t cp;
    // The allowed range of the second byte excludes overlong forms, surrogates and values beyond
    // U+10FFFF; later bytes are plain continuation bytes.
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return Invalid;
    }
    for (int k = 1; k < length; ++k) {
        if (i >= bytes.size()) return Invalid;
        const uint8_t b = byteAt(i);
        if (b < low || b > high) return Invalid;
        cp = (cp << 6) | (b & 0x3F);
        ++i;
        low = 0x80;
        high = 0xBF;
    }
    return cp;
}

char FromCodePoint(char32_t cp) {
    if (cp < 0x80) return static_cast<char>(cp);
    for (size_t k = 0; k < Cp1251High.size(); ++k)
        if (Cp1251High[k] != 0 && Cp1251High[k] == cp) return static_cast<char>(0x80 + k);
    return '?';
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendUtf16(std::vector<UChar>& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<UChar>(cp));
    } else {
        out.push_back(static_cast<UChar>(0xD800 + ((cp - 0x10000) >> 10)));
        out.push_back(static_cast<UChar>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    }
}

// The text in Unicode normalisation form C, as UTF-16; each ill-formed part of the UTF-8 becomes
// U+FFFD. Should ICU fail, the text is given as it was: composition only saves characters.
std::vector<UChar> ComposedUtf16(const std::string& utf8) {
    std::vector<UChar> text;
    text.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const char32_t cp = NextCodePoint(utf8, i);
        AppendUtf16(text, cp == Invalid ? 0xFFFD : cp);
    }
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status) || text.empty()) return text;
    // Normalisation form C makes a text at most three times as long; should a later Unicode
    // version allow more, ICU reports the size needed and the second call uses it.
    std::vector<UChar> composed(text.size() * 3 + 16);
    int32_t length = unorm2_normalize(nfc, text.data(), static_cast<int32_t>(text.size()), composed.data(),
                                      static_cast<int32_t>(composed.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        composed.resize(static_cast<size_t>(length));
        length = unorm2_normalize(nfc, text.data(), static_cast<int32_t>(text.size()), composed.data(),
                                  static_cast<int32_t>(composed.size()), &status);
    }
    if (U_FAILURE(status)) return text;
    composed.resize(static_cast<size_t>(length));
    return composed;
}

}  // namespace

std::string Utf8ToCp1251(const std::string& utf8) {
    const std::vector<UChar> text = ComposedUtf16(utf8);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        out += FromCodePoint(cp);
    }
    return out;
}

std::string BlankControlCharacters(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const size_t start = i;
        const char32_t cp = NextCodePoint(utf8, i);
        const bool control = cp != Invalid && (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 ||
                                               cp == 0x2029);
        if (control) {
            out += ' ';
        } else {
            out.append(utf8, start, i - start);
        }
    }
    return out;
}

std::string Cp1251ToUtf8(const std::string& cp1251) {
    std::string out;
    out.reserve(cp1251.size() * 2);
    for (const char c : cp1251) {
        const auto b = static_cast<uint8_t>(c);
        if (b < 0x80) {
            out += c;
        } else {
            const char16_t cp = Cp1251High[b - 0x80];
            AppendUtf8(out, cp == 0 ? 0xFFFD : cp);
        }
    }
    return out;
}

bool IsValidUtf8(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size())
        if (NextCodePoint(bytes, i) == Invalid) return false;
    return true;
}

std::string RepairUtf8(const std::string& bytes, size_t* badParts) {
    std::string out;
    out.reserve(bytes.size());
    size_t bad = 0;
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t start = i;
        const char32_t cp = NextCodePoint(bytes, i);
        if (cp == Invalid) {
            ++bad;
            AppendUtf8(out, 0xFFFD);
        } else {
            out.append(bytes, start, i - start);
        }
    }
    if (badParts) *badParts = bad;
    return out;
}

}  // namespace ortex
