// Fuzz target: charset detection and decoding of HTML page bytes, and the code page conversions.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/html_charset.h"
#include "platform/text_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ortex::DetectHtmlCharset(bytes);
    // Whatever the bytes, the page the view receives is well-formed UTF-8.
    const std::string page = ortex::DecodeHtmlPage(bytes);
    if (!ortex::IsValidUtf8(page)) std::abort();
    // One byte per character of the page.
    size_t characters = 0;
    for (const char c : page)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
    if (ortex::Utf8ToCp1251(page).size() != characters) std::abort();
    // Code page 1251 bytes survive a trip through UTF-8; only the unassigned byte is lost.
    const std::string back = ortex::Utf8ToCp1251(ortex::Cp1251ToUtf8(bytes));
    if (back.size() != size) std::abort();
    for (size_t i = 0; i < size; ++i)
        if (back[i] != bytes[i] && !(static_cast<unsigned char>(bytes[i]) == 0x98 && back[i] == '?'))
            std::abort();
    return 0;
}
