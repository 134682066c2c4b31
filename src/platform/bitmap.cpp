// Sizing of the 24-bit bitmap: cutting and growing keep the top-left part, new pixels are black.
#include "platform/bitmap.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace ortex {

namespace {

// A row must stay addressable through the int that BytesPerLine() returns.
int CheckedWidth(int width) {
    if (width > INT_MAX / 3) throw std::length_error("bitmap row too long");
    return std::max(width, 0);
}

}  // namespace

TBitmap::TBitmap(int width, int height) { SetSize(width, height); }

void TBitmap::SetSize(int width, int height) {
    width = CheckedWidth(width);
    height = std::max(height, 0);
    if (width == FWidth && height == FHeight) return;

    const size_t newLine = static_cast<size_t>(width) * 3;
    if (width == FWidth) {
        // Same rows, more or fewer of them: the kept rows stay where they are.
        FPixels.resize(newLine * static_cast<size_t>(height), 0);
        FHeight = height;
        return;
    }

    std::vector<uint8_t> pixels(newLine * static_cast<size_t>(height), 0);
    const size_t keptBytes = std::min(newLine, static_cast<size_t>(BytesPerLine()));
    const int keptRows = keptBytes == 0 ? 0 : std::min(height, FHeight);
    for (int row = 0; row < keptRows; ++row) {
        std::memcpy(pixels.data() + static_cast<size_t>(row) * newLine, ScanLine(row), keptBytes);
    }
    FPixels = std::move(pixels);
    FWidth = width;
    FHeight = height;
}

}  // namespace ortex
