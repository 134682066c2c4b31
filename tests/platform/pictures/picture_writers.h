// Writers of small JPEG and Windows bitmap files for the picture tests and the fuzz seeds.
#pragma once

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>

namespace ortex::pictures {

// JPEG files are written by libjpeg's own compressor.

enum class TJpegCoding { Baseline, Progressive, Arithmetic, Restarts };

struct TJpegRecipe {
    int Width = 16;
    int Height = 16;
    J_COLOR_SPACE Input = JCS_RGB;  // JCS_GRAYSCALE, JCS_RGB, JCS_CMYK, JCS_UNKNOWN
    int Components = 3;
    J_COLOR_SPACE Stored = JCS_YCbCr;  // the colour space written into the file
    TJpegCoding Coding = TJpegCoding::Baseline;
    int Quality = 95;
    bool FullChroma = false;  // no subsampling of the colour components
    bool AdobeMarker = true;  // libjpeg's choice for CMYK and YCCK files; false drops the marker
    // A custom progression (overrides Coding); libjpeg keeps the pointer while compressing.
    std::vector<jpeg_scan_info> Scans;
    // Sample value of component c at (x, y).
    std::function<uint8_t(int x, int y, int c)> Sample = [](int, int, int) { return uint8_t{128}; };
};

inline std::vector<uint8_t> WriteJpeg(const TJpegRecipe& recipe) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(recipe.Width);
    info.image_height = static_cast<JDIMENSION>(recipe.Height);
    info.input_components = recipe.Components;
    info.in_color_space = recipe.Input;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, recipe.Stored);
    jpeg_set_quality(&info, recipe.Quality, TRUE);
    if (!recipe.AdobeMarker) info.write_Adobe_marker = FALSE;
    if (recipe.FullChroma) {
        for (int c = 0; c < info.num_components; ++c) {
            info.comp_info[c].h_samp_factor = 1;
            info.comp_info[c].v_samp_factor = 1;
        }
    }
    switch (recipe.Coding) {
        case TJpegCoding::Baseline:
            break;
        case TJpegCoding::Progressive:
            jpeg_simple_progression(&info);
            break;
        case TJpegCoding::Arithmetic:
            info.arith_code = TRUE;
            break;
        case TJpegCoding::Restarts:
            info.restart_in_rows = 1;
            break;
    }
    if (!recipe.Scans.empty()) {
        info.scan_info = recipe.Scans.data();
        info.num_scans = static_cast<int>(recipe.Scans.size());
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(recipe.Width) * recipe.Components);
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < recipe.Width; ++x) {
            for (int c = 0; c < recipe.Components; ++c) row[x * recipe.Components + c] = recipe.Sample(x, y, c);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> file(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return file;
}

// A 16 x 16 colour picture in four quadrants: red, green (top), blue, white (bottom).
inline TJpegRecipe QuadrantRecipe() {
    TJpegRecipe recipe;
    recipe.Sample = [](int x, int y, int c) -> uint8_t {
        static const uint8_t Rgb[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
        return Rgb[(y >= 8) * 2 + (x >= 8)][c];
    };
    return recipe;
}

// Windows bitmaps are assembled field by field, so that a test can spoil any one of them.

inline void Put16(std::vector<uint8_t>& bytes, uint32_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

inline void Put32(std::vector<uint8_t>& bytes, uint32_t value) {
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

inline void Set16(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    bytes.at(at) = static_cast<uint8_t>(value);
    bytes.at(at + 1) = static_cast<uint8_t>(value >> 8);
}

inline void Set32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    Set16(bytes, at, value & 0xFFFF);
    Set16(bytes, at + 2, value >> 16);
}

// Offsets of the fields of the file and info headers.
namespace bmp_field {
inline constexpr size_t PixelOffset = 10;
inline constexpr size_t InfoSize = 14;
inline constexpr size_t Width = 18;
inline constexpr size_t Height = 22;
inline constexpr size_t Planes = 26;
inline constexpr size_t BitCount = 28;
inline constexpr size_t Compression = 30;
inline constexpr size_t ColoursUsed = 46;
inline constexpr size_t Masks = 54;  // after a 40-byte header, or inside a longer one
}  // namespace bmp_field

struct TBmpLayout {
    uint32_t InfoSize = 40;
    int32_t Width = 1;
    int32_t Height = 1;
    uint16_t BitCount = 24;
    uint32_t Compression = 0;
    uint32_t ColoursUsed = 0;
    std::vector<uint32_t> Palette;  // 0x00RRGGBB
    std::vector<uint32_t> Masks;    // red, green, blue: written after a 40-byte header or inside a longer one
    std::vector<uint8_t> Pixels;    // exactly as stored, rows padded by the caller
};

inline std::vector<uint8_t> WriteBmp(const TBmpLayout& recipe) {
    std::vector<uint8_t> info;
    if (recipe.InfoSize == 12) {
        Put32(info, 12);
        Put16(info, static_cast<uint32_t>(recipe.Width));
        Put16(info, static_cast<uint32_t>(recipe.Height));
        Put16(info, 1);
        Put16(info, recipe.BitCount);
    } else {
        Put32(info, recipe.InfoSize);
        Put32(info, static_cast<uint32_t>(recipe.Width));
        Put32(info, static_cast<uint32_t>(recipe.Height));
        Put16(info, 1);
        Put16(info, recipe.BitCount);
        Put32(info, recipe.Compression);
        Put32(info, static_cast<uint32_t>(recipe.Pixels.size()));
        Put32(info, 2835);
        Put32(info, 2835);
        Put32(info, recipe.ColoursUsed);
        Put32(info, 0);
        if (recipe.InfoSize > 40) {
            for (size_t i = 0; i < 3; ++i) Put32(info, i < recipe.Masks.size() ? recipe.Masks[i] : 0);
            info.resize(recipe.InfoSize, 0);
        } else {
            for (uint32_t mask : recipe.Masks) Put32(info, mask);
        }
    }
    for (uint32_t colour : recipe.Palette) {
        info.push_back(static_cast<uint8_t>(colour));
        info.push_back(static_cast<uint8_t>(colour >> 8));
        info.push_back(static_cast<uint8_t>(colour >> 16));
        if (recipe.InfoSize != 12) info.push_back(0);
    }
    std::vector<uint8_t> file = {'B', 'M'};
    const uint32_t offset = static_cast<uint32_t>(14 + info.size());
    Put32(file, static_cast<uint32_t>(offset + recipe.Pixels.size()));
    Put32(file, 0);
    Put32(file, offset);
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), recipe.Pixels.begin(), recipe.Pixels.end());
    return file;
}

// A picture as rows of 0xRRGGBB colours, top row first.
using TImage = std::vector<std::vector<uint32_t>>;

// Fills in the size and the pixels of recipe from image, stored as a bitmap of recipe's depth stores
// them: palette indices for 1, 4 and 8 bits (every colour must be in the palette), the channels
// under the masks (or the usual 5-5-5 and 8-8-8 ones) for 16 and 32, blue-green-red for 24; rows
// padded to 4 bytes, bottom row first unless topDown.
inline std::vector<uint8_t> WriteImage(TBmpLayout recipe, const TImage& image, bool topDown) {
    const int width = static_cast<int>(image.at(0).size());
    const int height = static_cast<int>(image.size());
    recipe.Width = width;
    recipe.Height = topDown ? -height : height;
    const int bits = recipe.BitCount;
    std::vector<uint32_t> masks = recipe.Masks;
    if (masks.empty()) {
        masks = bits == 16 ? std::vector<uint32_t>{0x7C00, 0x03E0, 0x001F}
                           : std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF};
    }
    const auto channel = [](uint32_t value8, uint32_t mask) {
        int shift = 0;
        while (((mask >> shift) & 1) == 0) ++shift;
        const uint64_t max = mask >> shift;
        return static_cast<uint32_t>((value8 * max + 127) / 255) << shift;
    };
    const size_t rowBytes = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    recipe.Pixels.assign(rowBytes * height, 0);
    for (int stored = 0; stored < height; ++stored) {
        const std::vector<uint32_t>& row = image[topDown ? stored : height - 1 - stored];
        uint8_t* target = recipe.Pixels.data() + rowBytes * stored;
        for (int x = 0; x < width; ++x) {
            const uint32_t colour = row[x];
            const uint32_t red = colour >> 16 & 255, green = colour >> 8 & 255, blue = colour & 255;
            if (bits <= 8) {
                uint32_t index = 0;
                while (recipe.Palette.at(index) != colour) ++index;
                const int perByte = 8 / bits;
                target[x / perByte] |= static_cast<uint8_t>(index << (8 - bits * (x % perByte + 1)));
            } else if (bits == 24) {
                target[3 * x] = static_cast<uint8_t>(blue);
                target[3 * x + 1] = static_cast<uint8_t>(green);
                target[3 * x + 2] = static_cast<uint8_t>(red);
            } else {
                const uint32_t value = channel(red, masks[0]) | channel(green, masks[1]) | channel(blue, masks[2]);
                for (int i = 0; i < bits / 8; ++i) target[bits / 8 * x + i] = static_cast<uint8_t>(value >> 8 * i);
            }
        }
    }
    return WriteBmp(recipe);
}

// The bitmaps of every header, depth and bit-field layout the decoder takes, each a small known
// picture: the decoder's tests check their pixels and the fuzz seeds start from them.
inline constexpr uint32_t Black = 0x000000, White = 0xFFFFFF, Red = 0xFF0000, Green = 0x00FF00,
                          Blue = 0x0000FF, Grey = 0x808080;
inline const TImage ColourImage = {{Red, Green, Blue}, {White, Black, Red}};
inline const TImage TwoColourImage = {{White, Black, White}, {Black, Black, White}};
inline const std::vector<uint32_t> ColourPalette = {Grey, Red, Green, Blue, White, Black};

// The palette of the given depth: the colours used, then grey up to ColoursUsed or the full size.
inline std::vector<uint32_t> PaletteFor(int bits, uint32_t coloursUsed) {
    if (bits > 8) return {};
    std::vector<uint32_t> palette = bits == 1 ? std::vector<uint32_t>{Black, White} : ColourPalette;
    palette.resize(coloursUsed != 0 ? coloursUsed : 1u << bits, Grey);
    return palette;
}

struct TBmpKind {
    const char* Name;
    uint32_t InfoSize;
    uint16_t BitCount;
    uint32_t Compression;
    bool TopDown;
    uint32_t ColoursUsed;
    std::vector<uint32_t> Masks;
};

inline const TBmpKind BmpKinds[] = {
    {"OneBit", 40, 1, 0, false, 0, {}},
    {"OneBitCoreHeader", 12, 1, 0, false, 0, {}},
    {"FourBitShortPalette", 40, 4, 0, false, 6, {}},
    {"FourBitTopDown", 40, 4, 0, true, 0, {}},
    {"EightBit", 40, 8, 0, false, 0, {}},
    {"EightBitCoreHeader", 12, 8, 0, false, 0, {}},
    {"EightBitV5Header", 124, 8, 0, false, 6, {}},
    {"Sixteen555", 40, 16, 0, false, 0, {}},
    {"Sixteen565", 40, 16, 3, false, 0, {0xF800, 0x07E0, 0x001F}},
    {"Sixteen565V4Header", 108, 16, 3, true, 0, {0xF800, 0x07E0, 0x001F}},
    {"TwentyFour", 40, 24, 0, false, 0, {}},
    {"TwentyFourTopDown", 40, 24, 0, true, 0, {}},
    {"TwentyFourCoreHeader", 12, 24, 0, false, 0, {}},
    {"TwentyFour56Header", 56, 24, 0, false, 0, {}},
    {"ThirtyTwo", 40, 32, 0, false, 0, {}},
    {"ThirtyTwoRedInLowByte", 52, 32, 3, false, 0, {0x0000FF, 0x00FF00, 0xFF0000}},
    {"ThirtyTwoTenBitChannels", 40, 32, 3, true, 0, {0x3FF00000, 0x000FFC00, 0x000003FF}},
};

// The picture a kind stores (two colours for one bit a pixel) and its file.
inline const TImage& ImageOf(const TBmpKind& kind) { return kind.BitCount == 1 ? TwoColourImage : ColourImage; }

inline std::vector<uint8_t> WriteBmpKind(const TBmpKind& kind) {
    TBmpLayout recipe;
    recipe.InfoSize = kind.InfoSize;
    recipe.BitCount = kind.BitCount;
    recipe.Compression = kind.Compression;
    recipe.ColoursUsed = kind.ColoursUsed;
    recipe.Palette = PaletteFor(kind.BitCount, kind.ColoursUsed);
    recipe.Masks = kind.Masks;
    return WriteImage(recipe, ImageOf(kind), kind.TopDown);
}

// A compressed bitmap (RLE8 for compression 1, RLE4 for 2) with the colour palette, the runs as given.
inline TBmpLayout RleLayout(uint32_t compression, int width, int height, std::vector<uint8_t> data) {
    TBmpLayout recipe;
    recipe.BitCount = compression == 1 ? 8 : 4;
    recipe.Compression = compression;
    recipe.Width = width;
    recipe.Height = height;
    recipe.ColoursUsed = static_cast<uint32_t>(ColourPalette.size());
    recipe.Palette = ColourPalette;
    recipe.Pixels = std::move(data);
    return recipe;
}

}  // namespace ortex::pictures
