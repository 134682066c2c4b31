// UTF-8 inside the program; the Cyrillic Windows code page 1251 where bytes leave it.
#pragma once

#include <cstddef>
#include <string>

namespace ortex {

// One byte per character (per Unicode code point) of the text composed to Unicode normalisation
// form C, so that a letter typed as base and combining mark ("и" U+0306) gives its one byte ("й").
// A character that code page 1251 lacks, and every byte sequence that is not valid UTF-8, becomes
// "?". Independent of the locale.
std::string Utf8ToCp1251(const std::string& utf8);

// Every control character (U+0000..U+001F, U+007F..U+009F) and the line and paragraph separators
// (U+2028, U+2029) become a blank; everything else, ill-formed bytes included, stays as it is.
std::string BlankControlCharacters(const std::string& utf8);

// Every byte maps to one character; the one unassigned byte (0x98) becomes U+FFFD.
std::string Cp1251ToUtf8(const std::string& cp1251);

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, <= U+10FFFF).
bool IsValidUtf8(const std::string& bytes);

// The bytes as well-formed UTF-8: each ill-formed part (a maximal run that cannot begin or continue
// a sequence) becomes U+FFFD. badParts, when given, receives the number of such parts.
std::string RepairUtf8(const std::string& bytes, size_t* badParts = nullptr);

}  // namespace ortex
