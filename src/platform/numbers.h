// Decimal text to floating point and back, with the user's decimal separator.
#pragma once

#include <string>

namespace ortex {

// The regional settings that number texts follow. Read once from the system at start-up and
// passed to whatever converts numbers.
struct TFormatSettings {
    char DecimalSeparator = '.';
};

// Converts decimal text ("09", "-13,9", " 2.5e3 ") to a double. Leading and trailing blanks are
// allowed; the separator must be the one in settings. Throws EConvertError with exactly
// "'<text>' is not a valid floating point value" otherwise.
double StrToFloat(const std::string& text, const TFormatSettings& settings);

// The general form of a double with at most 15 significant digits: no exponent for ordinary
// magnitudes, no trailing zeros, no separator for whole values, "-" for negative values.
std::string FloatToStr(double value, const TFormatSettings& settings);

}  // namespace ortex
