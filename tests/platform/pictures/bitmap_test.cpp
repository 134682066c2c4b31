// Sizing of the 24-bit bitmap: row layout, the kept top-left part, black new pixels, odd sizes.
#include "platform/bitmap.h"

#include <gtest/gtest.h>

namespace ortex {
namespace {

// A byte that differs for every pixel, channel and position, never 0.
uint8_t Pattern(int x, int y, int c) { return static_cast<uint8_t>(1 + (x * 7 + y * 31 + c * 3) % 250); }

// Fills each row through ScanLine, three bytes a pixel. As the pattern holds no zero, a byte that
// survived a resize cannot be taken for a blackened one.
TBitmap Patterned(int width, int height) {
    TBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) bitmap.ScanLine(y)[3 * x + c] = Pattern(x, y, c);
        }
    }
    return bitmap;
}

TEST(Bitmap, RowsAreThreeBytesAPixelWithoutPadding) {
    TBitmap bitmap(5, 3);
    EXPECT_EQ(bitmap.BytesPerLine(), 15);
    // Five pixels take 15 bytes and the next row follows at once, where a row in a bitmap file
    // would be padded to 16.
    EXPECT_EQ(bitmap.ScanLine(1) - bitmap.ScanLine(0), 15);
    EXPECT_EQ(bitmap.ScanLine(2), bitmap.Bits() + 30);
    for (int i = 0; i < 45; ++i) ASSERT_EQ(bitmap.Bits()[i], 0) << "byte " << i;
}

struct TResizeCase {
    const char* Name;
    int Width, Height, NewWidth, NewHeight;
};

class BitmapResize : public testing::TestWithParam<TResizeCase> {};

TEST_P(BitmapResize, KeepsTopLeftPartAndBlackensTheRest) {
    const TResizeCase& resize = GetParam();
    TBitmap bitmap = Patterned(resize.Width, resize.Height);
    bitmap.SetSize(resize.NewWidth, resize.NewHeight);
    // SetSize must take a negative side as zero: 4 x 4 set to -5 x 3 gives width 0, height 3, an
    // empty bitmap, and the loops below check no pixel.
    const int width = std::max(resize.NewWidth, 0);
    const int height = std::max(resize.NewHeight, 0);
    ASSERT_EQ(bitmap.Width(), width);
    ASSERT_EQ(bitmap.Height(), height);
    EXPECT_EQ(bitmap.Empty(), width == 0 || height == 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Depends on the old size alone: going from 6 x 3 to 4 x 5, pixel (3, 2) is kept and
            // (3, 3) is black.
            const bool kept = x < resize.Width && y < resize.Height;
            for (int c = 0; c < 3; ++c) {
                ASSERT_EQ(bitmap.ScanLine(y)[3 * x + c], kept ? Pattern(x, y, c) : 0)
                    << "pixel " << x << "," << y << " channel " << c;
            }
        }
    }
}

// Shrinking 170 to 169 takes the row from 510 to 507 bytes, so rows copied at the old step would
// come out slanted.
const TResizeCase ResizeCases[] = {
    {"ShrinkBoth", 170, 58, 169, 57},
    {"GrowBoth", 3, 2, 6, 5},
    {"NarrowerAndTaller", 6, 3, 4, 5},
    {"WiderAndShorter", 4, 5, 7, 2},
    {"OnlyTaller", 4, 2, 4, 6},
    {"OnlyShorter", 4, 6, 4, 1},
    {"ToNothing", 4, 4, 0, 0},
    {"FromNothing", 0, 0, 3, 2},
    {"FromZeroWidth", 0, 4, 3, 5},
    {"NegativeWidth", 4, 4, -5, 3},
    {"NegativeHeight", 4, 4, 2, -1},
};

INSTANTIATE_TEST_SUITE_P(Sizes, BitmapResize, testing::ValuesIn(ResizeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Bitmap, OwnSizeChangesNothing) {
    TBitmap bitmap = Patterned(9, 4);
    const TBitmap before = bitmap;
    // Kept only to compare addresses: a call with the present size must leave the buffer where it
    // is.
    const uint8_t* pixels = bitmap.Bits();
    bitmap.SetSize(9, 4);
    bitmap.SetWidth(9);
    bitmap.SetHeight(4);
    EXPECT_EQ(bitmap, before);
    EXPECT_EQ(bitmap.Bits(), pixels) << "the pixels were copied";
}

// Here the constructor does the clamping, not SetSize.
TEST(Bitmap, NegativeSizesCountAsZero) {
    const TBitmap bitmap(-3, -7);
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Height(), 0);
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(bitmap, TBitmap(0, 0));
}

}  // namespace
}  // namespace ortex
