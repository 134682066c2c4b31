// Finds an HTML page's character encoding (UTF-8 or code page 1251) and decodes the page to UTF-8.
#include "platform/html_charset.h"

#include <optional>
#include <string_view>

#include "platform/text_encoding.h"

namespace ortex {

namespace {

// A declaration further into the page than this is not looked for.
constexpr size_t DeclarationWindow = 1024;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerTrimmed(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    std::string out;
    for (const char c : text) out += Lower(c);
    return out;
}

bool StartsWithNoCase(std::string_view text, size_t at, std::string_view prefix) {
    if (text.size() - at < prefix.size()) return false;
    for (size_t k = 0; k < prefix.size(); ++k)
        if (Lower(text[at + k]) != prefix[k]) return false;
    return true;
}

bool HasUtf8Bom(const std::string& bytes) { return bytes.compare(0, 3, "\xEF\xBB\xBF") == 0; }

std::optional<THtmlCharset> CharsetOfLabel(std::string_view label) {
    const std::string name = LowerTrimmed(label);
    if (name == "utf-8" || name == "utf8") return THtmlCharset::Utf8;
    if (name == "windows-1251" || name == "cp1251" || name == "x-cp1251") return THtmlCharset::Cp1251;
    return std::nullopt;
}

// The charset named in a Content-Type value such as "text/html; charset=windows-1251".
std::optional<std::string> CharsetOfContent(std::string_view content) {
    for (size_t at = 0; at < content.size(); ++at) {
        if (!StartsWithNoCase(content, at, "charset")) continue;
        size_t i = at + 7;
        while (i < content.size() && IsSpace(content[i])) ++i;
        if (i >= content.size() || content[i] != '=') continue;
        ++i;
        while (i < content.size() && IsSpace(content[i])) ++i;
        if (i < content.size() && (content[i] == '"' || content[i] == '\'')) {
            const char quote = content[i++];
            const size_t end = content.find(quote, i);
            if (end == std::string_view::npos) return std::nullopt;
            return std::string(content.substr(i, end - i));
        }
        size_t end = i;
        while (end < content.size() && !IsSpace(content[end]) && content[end] != ';') ++end;
        return std::string(content.substr(i, end - i));
    }
    return std::nullopt;
}

struct TMetaTag {
    std::optional<std::string> Charset;
    std::optional<std::string> HttpEquiv;
    std::optional<std::string> Content;
};

// Reads the attributes of a tag whose name ends just before `at`, up to its closing '>'.
// Returns nothing when the tag does not end inside the text.
std::optional<TMetaTag> ReadMetaAttributes(std::string_view text, size_t& at) {
    TMetaTag tag;
    size_t i = at;
    while (true) {
        while (i < text.size() && (IsSpace(text[i]) || text[i] == '/')) ++i;
        if (i >= text.size()) return std::nullopt;
        if (text[i] == '>') break;
        const size_t nameStart = i;
        while (i < text.size() && !IsSpace(text[i]) && text[i] != '=' && text[i] != '>' && text[i] != '/')
            ++i;
        const std::string name = LowerTrimmed(text.substr(nameStart, i - nameStart));
        while (i < text.size() && IsSpace(text[i])) ++i;
        std::string value;
        if (i < text.size() && text[i] == '=') {
            ++i;
            while (i < text.size() && IsSpace(text[i])) ++i;
            if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
                const char quote = text[i++];
                const size_t end = text.find(quote, i);
                if (end == std::string_view::npos) return std::nullopt;
                value = std::string(text.substr(i, end - i));
                i = end + 1;
            } else {
                const size_t valueStart = i;
                while (i < text.size() && !IsSpace(text[i]) && text[i] != '>') ++i;
                value = std::string(text.substr(valueStart, i - valueStart));
            }
        }
        // The first occurrence of an attribute counts, as in a browser.
        if (name == "charset" && !tag.Charset) tag.Charset = value;
        if (name == "http-equiv" && !tag.HttpEquiv) tag.HttpEquiv = value;
        if (name == "content" && !tag.Content) tag.Content = value;
    }
    at = i + 1;
    return tag;
}

// The first usable declaration among the <meta> tags of the text; comments are skipped.
std::optional<THtmlCharset> DeclaredCharset(std::string_view text) {
    size_t i = 0;
    while ((i = text.find('<', i)) != std::string_view::npos) {
        if (text.compare(i, 4, "<!--") == 0) {
            const size_t end = text.find("-->", i + 4);
            if (end == std::string_view::npos) return std::nullopt;
            i = end + 3;
            continue;
        }
        if (StartsWithNoCase(text, i, "<meta") && i + 5 < text.size() &&
            (IsSpace(text[i + 5]) || text[i + 5] == '/')) {
            size_t at = i + 5;
            const auto tag = ReadMetaAttributes(text, at);
            if (!tag) return std::nullopt;
            std::optional<THtmlCharset> charset;
            if (tag->Charset) {
                charset = CharsetOfLabel(*tag->Charset);
            } else if (tag->HttpEquiv && tag->Content && LowerTrimmed(*tag->HttpEquiv) == "content-type") {
                if (const auto label = CharsetOfContent(*tag->Content)) charset = CharsetOfLabel(*label);
            }
            if (charset) return charset;
            i = at;
            continue;
        }
        ++i;
    }
    return std::nullopt;
}

// Whether the bytes read as UTF-8 text: no ill-formed part, or more well-formed non-ASCII
// characters than ill-formed parts (a UTF-8 page with a damaged byte or two). Russian text in
// code page 1251 almost never forms a well-formed multi-byte sequence, so it fails this.
bool ReadsAsUtf8(const std::string& bytes) {
    size_t badParts = 0;
    const std::string repaired = RepairUtf8(bytes, &badParts);
    if (badParts == 0) return true;
    size_t nonAscii = 0;
    for (const char c : repaired) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0xC0) ++nonAscii;  // the first byte of every non-ASCII character
    }
    return nonAscii - badParts > badParts;
}

}  // namespace

// A code page 1251 declaration is trusted: any bytes are valid there. A UTF-8 declaration is
// trusted only as far as the bytes bear it out, because pages saved in code page 1251 from a
// template that declares UTF-8 would otherwise show nothing but replacement characters; such a
// page is read as code page 1251, the same as a page without a declaration.
THtmlCharset DetectHtmlCharset(const std::string& bytes) {
    if (HasUtf8Bom(bytes)) return THtmlCharset::Utf8;
    const std::string_view head = std::string_view(bytes).substr(0, DeclarationWindow);
    if (DeclaredCharset(head) == THtmlCharset::Cp1251) return THtmlCharset::Cp1251;
    return ReadsAsUtf8(bytes) ? THtmlCharset::Utf8 : THtmlCharset::Cp1251;
}

std::string DecodeHtmlPage(const std::string& bytes) {
    if (HasUtf8Bom(bytes)) return RepairUtf8(bytes.substr(3));
    return DetectHtmlCharset(bytes) == THtmlCharset::Utf8 ? RepairUtf8(bytes) : Cp1251ToUtf8(bytes);
}

}  // namespace ortex
