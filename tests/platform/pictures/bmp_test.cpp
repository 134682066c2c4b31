// Windows bitmap decoding: every depth and header with known pixels, RLE, and a table of damaged files.
#include "platform/bmp_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/errors.h"
#include "platform/pictures/largest_allocation.h"
#include "platform/pictures/picture_writers.h"

namespace ortex {
namespace {

using pictures::Set16;
using pictures::Set32;
using pictures::TBmpLayout;
using pictures::TImage;
using pictures::RleLayout;
using pictures::ColourImage;
using pictures::ColourPalette;
using pictures::PaletteFor;
using pictures::Black;
using pictures::White;
using pictures::Red;
using pictures::Green;
using pictures::Blue;
using pictures::Grey;
using pictures::WriteBmp;
using pictures::WriteImage;
namespace field = pictures::bmp_field;

// Passes no cap, so the decoder's default one holds; an EPictureError goes through to the caller.
TBitmap Decode(const std::vector<uint8_t>& file) { return DecodeBmp(file.data(), file.size()); }

// Builds the bitmap a decoder should give from rows listed top first. The lowest byte of a colour
// is stored first, so 0xFF0000 becomes 0, 0, 255, which is blue, green, red. The width comes from
// the first row, so the image needs at least one row and no later row may be shorter.
TBitmap Expected(const TImage& image) {
    TBitmap bitmap(static_cast<int>(image[0].size()), static_cast<int>(image.size()));
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            const uint32_t colour = image[y][x];
            bitmap.ScanLine(y)[3 * x] = static_cast<uint8_t>(colour);
            bitmap.ScanLine(y)[3 * x + 1] = static_cast<uint8_t>(colour >> 8);
            bitmap.ScanLine(y)[3 * x + 2] = static_cast<uint8_t>(colour >> 16);
        }
    }
    return bitmap;
}

class BmpGood : public testing::TestWithParam<pictures::TBmpKind> {};

// The file and the expected pixels both come from the same parameter, and the comparison takes in
// the size as well as the bytes.
TEST_P(BmpGood, GivesTheStoredPixels) {
    const pictures::TBmpKind& good = GetParam();
    EXPECT_EQ(Decode(pictures::WriteBmpKind(good)), Expected(pictures::ImageOf(good)));
}

INSTANTIATE_TEST_SUITE_P(Depths, BmpGood, testing::ValuesIn(pictures::BmpKinds),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Bmp, FiveBitChannelsScaleToFullRange) {
    TBmpLayout recipe;
    recipe.BitCount = 16;
    recipe.Width = 3;
    // Three pixels of two bytes make 6; the last two zeros pad the row to the multiple of four
    // that the format asks for.
    recipe.Pixels = {0x10, 0x42, 0xFF, 0x7F, 0x01, 0x00, 0, 0};  // 0x4210 mid grey, 0x7FFF white, blue 1
    const TBitmap bitmap = Decode(WriteBmp(recipe));
    const uint8_t* row = bitmap.ScanLine(0);
    // A channel of 16 out of 31 becomes 132 (131.6 rounded), 31 becomes 255 and 1 becomes 8 (8.2
    // rounded). Plain shifting by three would give 128 and 248 for the first two.
    EXPECT_EQ(std::vector<uint8_t>(row, row + 9), (std::vector<uint8_t>{132, 132, 132, 255, 255, 255, 8, 0, 0}));
}

// Palette: 0 grey, 1 red, 2 green, 3 blue, 4 white, 5 black. Skipped pixels stay black.
TEST(Bmp, Rle8RunsLiteralsMovesAndEnds) {
    // A nonzero first byte is a run length; after a zero comes a code: 0 ends the line, 1 ends the
    // picture, 2 moves, and 3 or more counts literal pixels. Three literals are an odd number of
    // bytes, so one padding byte follows, which must be skipped or the grey run would be misread.
    const std::vector<uint8_t> data = {
        4, 1, 0, 0,              // bottom row: a run of four reds, end of line
        0, 3, 2, 3, 4, 0, 1, 0,  // literal green, blue, white (padded), one grey
        0, 0,                    // end of line
        0, 2, 2, 0,              // top row: move right by two
        2, 4, 0, 1,              // two whites, end of picture
    };
    const TImage expected = {{Black, Black, White, White}, {Green, Blue, White, Grey}, {Red, Red, Red, Red}};
    EXPECT_EQ(Decode(WriteBmp(RleLayout(1, 4, 3, data))), Expected(expected));
}

TEST(Bmp, Rle8MoveUpAndEarlyEndLeaveBlack) {
    // The move starts from the place after the green pixel: column 1 plus 1 is 2, and row 0 plus 2
    // is the top row. The picture then ends with no end of line, and the middle row is never
    // written.
    const std::vector<uint8_t> data = {1, 2, 0, 2, 1, 2, 1, 3, 0, 1};  // green, move up 2, blue, end
    const TImage expected = {{Black, Black, Blue}, {Black, Black, Black}, {Green, Black, Black}};
    EXPECT_EQ(Decode(WriteBmp(RleLayout(1, 3, 3, data))), Expected(expected));
}

TEST(Bmp, Rle4RunsAndPaddedLiterals) {
    // Each byte holds two colour numbers, the high half first, and a run alternates between them:
    // three of 0x12 are 1, 2, 1. The five literals read 3, 4, 1, 2, 3, leaving the low half of
    // 0x30 unused; their three bytes are then padded to four.
    const std::vector<uint8_t> data = {
        3, 0x12, 2, 0x34, 0, 0,        // bottom row: red green red, blue white; end of line
        0, 5, 0x34, 0x12, 0x30, 0,     // top row: five literal pixels in three bytes, padded
        0, 1,                          // end of picture
    };
    const TImage expected = {{Blue, White, Red, Green, Blue}, {Red, Green, Red, Blue, White}};
    EXPECT_EQ(Decode(WriteBmp(RleLayout(2, 5, 2, data))), Expected(expected));
}

// A 3 x 2 picture of 8 bits with a palette of six colours: pixels at 14 + 40 + 24 = 78.
std::vector<uint8_t> EightBitFile() {
    // A sound file from which many damage cases start, so that a refusal can come only from the
    // field they change.
    TBmpLayout recipe;
    recipe.BitCount = 8;
    recipe.ColoursUsed = 6;
    recipe.Palette = ColourPalette;
    return WriteImage(recipe, ColourImage, false);
}

// Masks for five red, six green and five blue bits. They follow the 40-byte header, at bytes 54 to
// 65, so cutting the file at 60 leaves them incomplete.
std::vector<uint8_t> Sixteen565File() {
    TBmpLayout recipe;
    recipe.BitCount = 16;
    recipe.Compression = 3;
    recipe.Masks = {0xF800, 0x07E0, 0x001F};
    return WriteImage(recipe, ColourImage, false);
}

// The 12-byte header ends at byte 26 and has its bit count at 24, where a damage case overwrites
// it. Its palette has three bytes a colour, so 256 colours reach from 26 to 794 and a pixel offset
// of 126 falls among them.
std::vector<uint8_t> CoreFile(uint16_t bitCount) {
    TBmpLayout recipe;
    recipe.InfoSize = 12;
    recipe.BitCount = bitCount;
    recipe.Palette = PaletteFor(bitCount, 0);
    return WriteImage(recipe, ColourImage, false);
}

// The stream is laid in a picture of 4 x 3. Three ends of line put the position just above the top
// row: a pixel there is refused as outside the picture, while a fourth end of line is refused for
// the number of lines.
std::vector<uint8_t> Rle8File(std::vector<uint8_t> data) { return WriteBmp(RleLayout(1, 4, 3, std::move(data))); }
// Here the picture is 5 x 2, so a run or literal of six is one pixel too long. In a run of two of
// 0x1F only the second pixel, number 15, lies past the palette.
std::vector<uint8_t> Rle4File(std::vector<uint8_t> data) { return WriteBmp(RleLayout(2, 5, 2, std::move(data))); }

std::vector<uint8_t> Cut(std::vector<uint8_t> file, size_t size) {
    file.resize(size);
    return file;
}

// Takes the file by value and returns it, so calls can be nested to change several fields. A
// negative number is passed as its unsigned bit pattern, -3 as 0xFFFFFFFD.
std::vector<uint8_t> With32(std::vector<uint8_t> file, size_t at, uint32_t value) {
    Set32(file, at, value);
    return file;
}

std::vector<uint8_t> With16(std::vector<uint8_t> file, size_t at, uint32_t value) {
    Set16(file, at, value);
    return file;
}

// Make is a plain function pointer, so the lambdas in the table can capture nothing, and each file
// is built only when its test runs. Reason tells one refusal from another, so a file refused for
// the wrong cause fails its test.
struct TDamageCase {
    const char* Name;
    std::vector<uint8_t> (*Make)();
    const char* Reason;  // a part of the message
};

// Several values sit at a boundary. 70000 × 70000 is 4,900,000,000 and does not fit in 32 bits;
// 0x80000000 is a height whose positive value does not fit in a signed 32-bit number. An offset of
// 60 leaves 6 bytes after the headers for a palette of 24. 257 colours are more than 8 bits can
// number, whereas 256 are allowed by the depth but need 1024 bytes, which run past the pixels at
// 78.
const TDamageCase DamageCases[] = {
    {"Empty", [] { return std::vector<uint8_t>{}; }, "файл пуст"},
    {"CutInFileHeader", [] { return Cut(EightBitFile(), 10); }, "короче заголовка"},
    {"CutInInfoHeader", [] { return Cut(EightBitFile(), 30); }, "короче заголовка"},
    {"BadSignature", [] { return With16(EightBitFile(), 0, 'B' | 'A' << 8); }, "подписи"},
    {"InfoSize64", [] { return With32(EightBitFile(), field::InfoSize, 64); }, "длиной 64"},
    {"InfoSizeZero", [] { return With32(EightBitFile(), field::InfoSize, 0); }, "длиной 0"},
    {"ZeroWidth", [] { return With32(EightBitFile(), field::Width, 0); }, "ширина"},
    {"NegativeWidth", [] { return With32(EightBitFile(), field::Width, static_cast<uint32_t>(-3)); }, "ширина"},
    {"ZeroHeight", [] { return With32(EightBitFile(), field::Height, 0); }, "высота"},
    {"TwoPlanes", [] { return With16(EightBitFile(), field::Planes, 2); }, "плоскостей"},
    {"BitCount0", [] { return With16(EightBitFile(), field::BitCount, 0); }, "глубина цвета 0"},
    {"BitCount2", [] { return With16(EightBitFile(), field::BitCount, 2); }, "глубина цвета 2"},
    {"BitCount64", [] { return With16(EightBitFile(), field::BitCount, 64); }, "глубина цвета 64"},
    {"CoreHeaderSixteenBits", [] { return With16(CoreFile(24), 24, 16); }, "глубина цвета 16"},
    {"Rle8AtTwentyFourBits",
     [] { return With16(With32(EightBitFile(), field::Compression, 1), field::BitCount, 24); }, "сжатие 1"},
    {"Rle4AtEightBits", [] { return With32(EightBitFile(), field::Compression, 2); }, "сжатие 2"},
    {"Rle8AtFourBits", [] { return With32(Rle4File({0, 1}), field::Compression, 1); }, "сжатие 1"},
    {"BitfieldsAtEightBits", [] { return With32(EightBitFile(), field::Compression, 3); }, "сжатие 3"},
    {"BitfieldsAtTwentyFourBits",
     [] { return With16(Sixteen565File(), field::BitCount, 24); }, "сжатие 3"},
    {"JpegCompression", [] { return With32(EightBitFile(), field::Compression, 4); }, "сжатие 4"},
    {"AlphaBitfields", [] { return With32(Sixteen565File(), field::Compression, 6); }, "сжатие 6"},
    {"TopDownRle", [] { return With32(Rle8File({0, 1}), field::Height, static_cast<uint32_t>(-3)); }, "сверху вниз"},
    {"HugeDimensions", [] { return With32(With32(EightBitFile(), field::Width, 70000), field::Height, 70000); },
     "70000 × 70000"},
    {"JustOverTheCap", [] { return With32(With32(EightBitFile(), field::Width, 8192), field::Height, 8193); },
     "8192 × 8193"},
    {"LowestNegativeHeight", [] { return With32(EightBitFile(), field::Height, 0x80000000u); }, "× 2147483648"},
    {"PixelOffsetPastEnd", [] { return With32(EightBitFile(), field::PixelOffset, 1000); }, "за концом файла"},
    {"PixelOffsetAtEnd",
     [] {
         const std::vector<uint8_t> file = EightBitFile();
         // An offset equal to the size is the first that leaves no pixel byte at all; the last
         // byte is at size - 1.
         return With32(file, field::PixelOffset, static_cast<uint32_t>(file.size()));
     },
     "за концом файла"},
    {"PixelOffsetInHeader", [] { return With32(EightBitFile(), field::PixelOffset, 20); }, "внутри заголовка"},
    {"PixelOffsetInPalette", [] { return With32(EightBitFile(), field::PixelOffset, 60); }, "палитра"},
    {"PixelsCutShort", [] { return Cut(EightBitFile(), EightBitFile().size() - 1); }, "обрывается"},
    {"LargePictureInASmallFile",
     [] { return With32(With32(EightBitFile(), field::Width, 4000), field::Height, 4000); }, "обрывается"},
    {"PaletteOverDepth", [] { return With32(EightBitFile(), field::ColoursUsed, 257); }, "больше цветов"},
    {"PaletteOverFile", [] { return With32(EightBitFile(), field::ColoursUsed, 256); }, "палитра"},
    {"IndexPastPalette",
     [] {
         std::vector<uint8_t> file = EightBitFile();
         // Byte 78 is the first stored pixel, and six colours are numbered 0 to 5, so 6 is the
         // lowest number out of range.
         file[78] = 6;
         return file;
     },
     "номер цвета 6"},
    {"CorePalettePastPixels", [] { return With32(CoreFile(8), field::PixelOffset, 14 + 12 + 100); }, "палитра"},
    {"ZeroMask", [] { return With32(Sixteen565File(), field::Masks, 0); }, "пустая маска"},
    {"GappedMask", [] { return With32(Sixteen565File(), field::Masks + 4, 0x0F0F); }, "не сплошная"},
    {"MaskWiderThanPixel", [] { return With32(Sixteen565File(), field::Masks + 8, 0x1F0000); }, "шире точки"},
    {"MasksCutOff", [] { return Cut(Sixteen565File(), 60); }, "масок"},
    {"Rle8RunPastRow", [] { return Rle8File({5, 1, 0, 1}); }, "за край"},
    {"Rle8LiteralPastRow", [] { return Rle8File({0, 5, 1, 1, 1, 1, 1, 0, 0, 1}); }, "за край"},
    {"Rle8SecondRunPastRow", [] { return Rle8File({3, 1, 2, 1, 0, 1}); }, "за край"},
    {"Rle8MovePastRight", [] { return Rle8File({0, 2, 5, 0, 0, 1}); }, "сдвиг"},
    {"Rle8MovePastTop", [] { return Rle8File({0, 2, 0, 4, 0, 1}); }, "сдвиг"},
    {"Rle8LinesPastTop", [] { return Rle8File({0, 0, 0, 0, 0, 0, 0, 0, 0, 1}); }, "строки"},
    {"Rle8PixelsAboveTop", [] { return Rle8File({0, 0, 0, 0, 0, 0, 1, 1, 0, 1}); }, "за край"},
    {"Rle8WithoutEnd", [] { return Rle8File({4, 1}); }, "обрываются"},
    {"Rle8CutInLiteral", [] { return Rle8File({0, 3, 1, 2}); }, "обрываются"},
    {"Rle8CutInMove", [] { return Rle8File({0, 2, 1}); }, "обрываются"},
    {"Rle8IndexPastPalette", [] { return Rle8File({1, 9, 0, 1}); }, "номер цвета 9"},
    {"Rle4RunPastRow", [] { return Rle4File({6, 0x12, 0, 1}); }, "за край"},
    {"Rle4LiteralPastRow", [] { return Rle4File({0, 6, 0x12, 0x34, 0x12, 0, 0, 1}); }, "за край"},
    {"Rle4IndexPastPalette", [] { return Rle4File({2, 0x1F, 0, 1}); }, "номер цвета 15"},
};

// A caller's own cap (the fuzz targets') counts pixels: the 3 x 2 picture passes 6, not 5.
TEST(Bmp, LowerCapHoldsAtItsBoundary) {
    // Both calls read the same bytes, so only the cap decides between a picture and a refusal.
    const std::vector<uint8_t> file = EightBitFile();
    EXPECT_EQ(DecodeBmp(file.data(), file.size(), 6).Width(), 3);
    EXPECT_THROW(DecodeBmp(file.data(), file.size(), 5), EPictureError);
}

class BmpDamaged : public testing::TestWithParam<TDamageCase> {};

TEST_P(BmpDamaged, IsRefusedForItsReasonWithoutAllocatingPixels) {
    const std::vector<uint8_t> file = GetParam().Make();
    // Reset after the file is built, so that only the decoder's own allocations are measured.
    LargestAllocation = 0;
    try {
        Decode(file);
        // Reached only if nothing was thrown; FAIL leaves the test at once and the allocation
        // check below is not made.
        FAIL() << "decoded";
    } catch (const EPictureError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().Reason), std::string::npos) << error.what();
    }
    // 64 KiB leaves room for messages and small tables, but not for the pixels of a large claimed
    // size: 4000 x 4000 would take 48,000,000 bytes. The sizes in a header must therefore be
    // checked against the file before any buffer is made.
    EXPECT_LT(LargestAllocation.load(), 1u << 16);
}

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Files, BmpDamaged, testing::ValuesIn(DamageCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace ortex
