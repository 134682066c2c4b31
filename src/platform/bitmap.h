// A bitmap of 24 bits per pixel with direct access to its rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ortex {

// Pixels are stored top row first, three bytes a pixel in the order blue, green, red, with no
// padding between rows: ScanLine(y) points at 3 * Width() bytes.
class TBitmap {
public:
    TBitmap() = default;
    TBitmap(int width, int height);  // black

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Empty() const { return FWidth <= 0 || FHeight <= 0; }
    int BytesPerLine() const { return FWidth * 3; }

    // Gives the bitmap a new size. The top-left part that fits is kept; new pixels are black.
    // Giving a bitmap its own size changes nothing. Negative sizes count as 0.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, FHeight); }
    void SetHeight(int height) { SetSize(FWidth, height); }

    uint8_t* ScanLine(int row) { return FPixels.data() + static_cast<size_t>(row) * BytesPerLine(); }
    const uint8_t* ScanLine(int row) const {
        return FPixels.data() + static_cast<size_t>(row) * BytesPerLine();
    }
    uint8_t* Bits() { return FPixels.data(); }
    const uint8_t* Bits() const { return FPixels.data(); }

    bool operator==(const TBitmap& other) const = default;

private:
    int FWidth = 0;
    int FHeight = 0;
    std::vector<uint8_t> FPixels;
};

}  // namespace ortex
