// Tests of the HTML page encoding detection and decoding.
#include "platform/html_charset.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text_encoding.h"

namespace ortex {
namespace {

// "Теория" in code page 1251 and in UTF-8.
const std::string Cp1251Word = "\xD2\xE5\xEE\xF0\xE8\xFF";
// Twelve bytes, two for each of the six letters, against six in code page 1251. The 1251 form
// can't pass for UTF-8: its first byte, D2, opens a two-byte character, but E5 after it is no
// continuation byte.
const std::string Utf8Word = "Теория";

// The head comes before the title, so a declaration passed in it starts at byte 12, well inside
// the searched 1024 bytes. The body sits directly between the p tags, and
// DecodeShowsTheRussianText searches for exactly that.
std::string Page(const std::string& head, const std::string& body) {
    return "<html><head>" + head + "<title>t</title></head><body><p>" + body + "</p></body></html>";
}

// Bytes holds the page as it would lie on disk, before any decoding; Name is printed when a row
// fails.
struct TCharsetCase {
    const char* Name;
    std::string Bytes;
    THtmlCharset Expected;
};

// Pushes a declaration out of the searched range: 16 bytes of opening markup, 1100 blanks and the
// 3 that close the comment put the meta tag at byte 1119. It must stay above the table, whose
// strings are built from it in order of definition.
const std::string Filler(1100, ' ');

// The pages that declare code page 1251 have bodies that are valid UTF-8 as well, so that only the
// declaration can choose code page 1251.
const TCharsetCase CharsetCases[] = {
    {"meta charset utf-8", Page("<meta charset=\"utf-8\">", Utf8Word), THtmlCharset::Utf8},
    {"meta charset windows-1251", Page("<meta charset=\"windows-1251\">", Utf8Word), THtmlCharset::Cp1251},
    {"http-equiv form windows-1251",
     Page("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">", Utf8Word),
     THtmlCharset::Cp1251},
    {"http-equiv form, content first, single quotes, upper case",
     Page("<META CONTENT='text/html; CHARSET=Windows-1251' HTTP-EQUIV='content-type'>", Utf8Word),
     THtmlCharset::Cp1251},
    {"unquoted charset with spaces around =", Page("<meta charset = cp1251 >", Utf8Word), THtmlCharset::Cp1251},
    {"self-closing tag, x-cp1251", Page("<meta charset='x-cp1251'/>", Utf8Word), THtmlCharset::Cp1251},
    {"spaces inside the content value",
     Page("<meta http-equiv=\"content-type\" content=\"text/html;charset = cp1251 \">", Utf8Word),
     THtmlCharset::Cp1251},
    {"quoted charset inside content",
     Page("<meta http-equiv=\"Content-Type\" content='text/html; charset=\"cp1251\"'>", Utf8Word),
     THtmlCharset::Cp1251},
    {"utf8 spelled without a dash", Page("<meta charset=UTF8>", Utf8Word), THtmlCharset::Utf8},
    {"byte-order mark beats a 1251 declaration", "\xEF\xBB\xBF" + Page("<meta charset=cp1251>", Utf8Word),
     THtmlCharset::Utf8},
    {"undeclared valid UTF-8", Page("", Utf8Word), THtmlCharset::Utf8},
    {"undeclared code page 1251", Page("", Cp1251Word), THtmlCharset::Cp1251},
    {"undeclared pure ASCII", Page("", "text"), THtmlCharset::Utf8},
    {"empty file", "", THtmlCharset::Utf8},
    {"declared UTF-8 but saved in code page 1251", Page("<meta charset=utf-8>", Cp1251Word),
     THtmlCharset::Cp1251},
    {"UTF-8 page with one damaged byte stays UTF-8", Page("<meta charset=utf-8>", Utf8Word + "\xFF" + Utf8Word),
     THtmlCharset::Utf8},
    {"undeclared UTF-8 page with a cut-off character", Page("", Utf8Word + "\xD0"), THtmlCharset::Utf8},
    {"meta name=description mentioning a charset is no declaration",
     Page("<meta name=\"description\" content=\"charset=windows-1251\">", Utf8Word), THtmlCharset::Utf8},
    {"declaration inside a comment is skipped", Page("<!-- <meta charset=cp1251> -->", Utf8Word),
     THtmlCharset::Utf8},
    {"unknown charset, then a known one", Page("<meta charset=koi8-r><meta charset=cp1251>", Cp1251Word),
     THtmlCharset::Cp1251},
    {"<metadata> is not a meta tag", Page("<metadata charset=cp1251>", Utf8Word), THtmlCharset::Utf8},
    {"declaration beyond the first 1024 bytes is not seen",
     "<html><head><!--" + Filler + "--><meta charset=cp1251></head><body>" + Utf8Word, THtmlCharset::Utf8},
    {"unterminated quote ends the search", Page("<meta charset=\"cp1251>", Utf8Word), THtmlCharset::Utf8},
    {"unterminated comment ends the search", "<!-- <meta charset=cp1251>" + Utf8Word, THtmlCharset::Utf8},
    {"truncated tag", "<meta charset", THtmlCharset::Utf8},
};

TEST(HtmlCharset, DetectTable) {
    for (const auto& c : CharsetCases) EXPECT_EQ(DetectHtmlCharset(c.Bytes), c.Expected) << c.Name;
}

// Holds for the damaged and cut-off rows too. It says nothing of the right text: UTF-8 bytes read
// as code page 1251 give wrong letters, yet still well-formed output.
TEST(HtmlCharset, DecodedPageIsAlwaysWellFormedUtf8) {
    for (const auto& c : CharsetCases) EXPECT_TRUE(IsValidUtf8(DecodeHtmlPage(c.Bytes))) << c.Name;
}

// Here the bytes decide what is right, so the page declared as windows-1251 is really saved in it,
// unlike its row in the table. The last case has a declaration that its bytes contradict.
TEST(HtmlCharset, DecodeShowsTheRussianText) {
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"declared UTF-8", Page("<meta charset=utf-8>", Utf8Word)},
        {"declared windows-1251", Page("<meta charset=windows-1251>", Cp1251Word)},
        {"undeclared UTF-8", Page("", Utf8Word)},
        {"undeclared code page 1251", Page("", Cp1251Word)},
        {"declared UTF-8 but saved in code page 1251", Page("<meta charset=utf-8>", Cp1251Word)},
    };
    // The tags are part of the searched text, so a stray or lost character at either end of the
    // word fails, while the rest of the page is left unchecked.
    for (const auto& c : cases)
        EXPECT_NE(DecodeHtmlPage(c.Bytes).find("<p>" + Utf8Word + "</p>"), std::string::npos) << c.Name;
}

// Comparing the whole result shows that just the three mark bytes go and the text after them is
// unchanged.
TEST(HtmlCharset, DecodeRemovesTheByteOrderMark) {
    EXPECT_EQ(DecodeHtmlPage("\xEF\xBB\xBF<p>" + Utf8Word), "<p>" + Utf8Word);
}

// FF occurs nowhere in UTF-8. That one byte becomes one U+FFFD, three bytes long, and the words on
// both sides survive: 25 bytes in, 27 out.
TEST(HtmlCharset, DamagedUtf8ByteBecomesReplacementCharacter) {
    EXPECT_EQ(DecodeHtmlPage(Utf8Word + "\xFF" + Utf8Word), Utf8Word + "\xEF\xBF\xBD" + Utf8Word);
}

}  // namespace
}  // namespace ortex
