// Finds the character encoding of an HTML page from its bytes.
#pragma once

#include <string>

namespace ortex {

enum class THtmlCharset { Utf8, Cp1251 };

// A UTF-8 byte-order mark means UTF-8. Otherwise the page's first 1024 bytes are searched for a
// declaration (a <meta charset> or a <meta http-equiv="Content-Type" content="...; charset=...">,
// comments skipped); "windows-1251", "cp1251" and "x-cp1251" name code page 1251, "utf-8" and
// "utf8" UTF-8, letter case ignored. A code page 1251 declaration decides. Otherwise (declared
// UTF-8, or no usable declaration) the bytes decide: UTF-8 when they are valid UTF-8 or their
// well-formed non-ASCII characters outnumber their ill-formed parts, code page 1251 otherwise.
THtmlCharset DetectHtmlCharset(const std::string& bytes);

// The page as well-formed UTF-8 text, decoded by the detected encoding, byte-order mark removed;
// ill-formed parts of a UTF-8 page become U+FFFD.
std::string DecodeHtmlPage(const std::string& bytes);

}  // namespace ortex
