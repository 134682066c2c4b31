// Decimal text to floating point and back, with the user's decimal separator.
#include "platform/numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/errors.h"

namespace ortex {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void Fail(const std::string& text) {
    throw EConvertError("'" + text + "' is not a valid floating point value");
}

}  // namespace

double StrToFloat(const std::string& text, const TFormatSettings& settings) {
    // Accepted: blanks, an optional sign, digits with at most one separator (at least one digit),
    // an optional exponent "e"/"E" with optional sign and digits, blanks. The text is rewritten
    // with "." and parsed by strtod in the C locale's format, so the process locale plays no part.
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && IsBlank(text[i])) ++i;
    std::string canonical;
    if (i < n && (text[i] == '+' || text[i] == '-')) canonical += text[i++];
    int digits = 0;
    bool separator = false;
    while (i < n) {
        const char c = text[i];
        if (IsDigit(c)) {
            canonical += c;
            ++digits;
        } else if (c == settings.DecimalSeparator && !separator) {
            canonical += '.';
            separator = true;
        } else {
            break;
        }
        ++i;
    }
    if (digits == 0) Fail(text);
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        canonical += 'e';
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) canonical += text[i++];
        int expDigits = 0;
        while (i < n && IsDigit(text[i])) {
            canonical += text[i++];
            ++expDigits;
        }
        if (expDigits == 0) Fail(text);
    }
    while (i < n && IsBlank(text[i])) ++i;
    if (i != n) Fail(text);
    char* end = nullptr;
    const double value = std::strtod(canonical.c_str(), &end);
    if (end != canonical.c_str() + canonical.size() || !std::isfinite(value)) Fail(text);
    return value;
}

std::string FloatToStr(double value, const TFormatSettings& settings) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    if (value == 0) return "0";
    char buffer[64];
    // %.15G: 15 significant digits, trailing zeros dropped, exponent only for very large or
    // very small magnitudes.
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    std::string out(buffer);
    for (char& c : out) {
        if (c == '.') c = settings.DecimalSeparator;
    }
    return out;
}

}  // namespace ortex
