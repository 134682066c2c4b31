// Finds the character encoding of an HTML page from its bytes.
#pragma once

#include <string>

namespace ortex {

enum class THtmlCharset { Utf8, Cp1251 };

// A byte-order mark or a charset declared in the page's first 1024 bytes (a <meta charset> or a
// <meta http-equiv="Content-Type" content="...; charset=...">) decides; "windows-1251",
// "cp1251" and "x-cp1251" name code page 1251, "utf-8" and "utf8" UTF-8, letter case ignored.
// Without a usable declaration, UTF-8 when the bytes are valid UTF-8, code page 1251 otherwise.
THtmlCharset DetectHtmlCharset(const std::string& bytes);

// The page as UTF-8 text, decoded by the detected encoding, byte-order mark removed.
std::string DecodeHtmlPage(const std::string& bytes);

}  // namespace ortex
