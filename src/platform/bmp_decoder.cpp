// Windows bitmap decoding: every header field is checked against the file before pixels are read.
#include "platform/bmp_decoder.h"

#include <array>
#include <bit>
#include <string>

#include "platform/errors.h"
#include "platform/jpeg_decoder.h"

// What the decoder accepts: the 14-byte file header "BM"; an info header of 12 (OS/2 core), 40,
// 52, 56, 108 or 124 bytes; one plane; 1, 4, 8, 16, 24 or 32 bits a pixel (the core header: 1, 4,
// 8, 24); no compression, RLE8 at 8 bits, RLE4 at 4 bits, or bit fields at 16 and 32 bits. Any
// other value is refused, as is every table or row that does not lie wholly inside the file.
//
// A palette index past the palette's end refuses the file: the picture cannot be shown as drawn.
// Pixels that an RLE picture skips (delta moves, early ends of line or of picture) stay black.
// RLE data that runs out before its end-of-picture code, or a run that would leave its row or the
// picture, refuses the file.

namespace ortex {

namespace {

// Turns an in-memory Windows bitmap into a TBitmap in stages, each relying on what the one before
// has proved. DecodeBmp has ReadHeader validate the fields and ReadPalette load the colours, then
// hands the pixels to DecodeRows or DecodeRle, which write into a bitmap that starts out black.
// Errors leave through Refuse as exceptions, so a half-filled bitmap never reaches the caller.
// Nothing is kept between calls; the header and palette are passed down as constants.
constexpr uint32_t BiRgb = 0;
constexpr uint32_t BiRle8 = 1;
constexpr uint32_t BiRle4 = 2;
constexpr uint32_t BiBitfields = 3;

constexpr size_t FileHeaderSize = 14;

[[noreturn]] void Refuse(const std::string& reason) { throw EPictureError(reason); }

// A view that doesn't own its bytes and checks no range: whoever calls U16, U32 or S32 must
// already have compared the offset with Size.
struct TBytes {
    const uint8_t* Data;
    size_t Size;

    // Values are put together from single bytes, lowest first, so neither the alignment of the
    // data nor the byte order of the machine matters. Bytes 28 00 give 40.
    uint16_t U16(size_t at) const { return static_cast<uint16_t>(Data[at] | Data[at + 1] << 8); }
    uint32_t U32(size_t at) const {
        // Each byte is widened to unsigned before shifting; a byte of 128 or more shifted by 24
        // would not fit a signed int.
        return static_cast<uint32_t>(Data[at]) | static_cast<uint32_t>(Data[at + 1]) << 8 |
               static_cast<uint32_t>(Data[at + 2]) << 16 | static_cast<uint32_t>(Data[at + 3]) << 24;
    }
    int32_t S32(size_t at) const { return static_cast<int32_t>(U32(at)); }
};

// The members stand in the byte order of palette entries and of TBitmap pixels, which the brace
// initialisers below depend on.
struct TColour {
    uint8_t Blue = 0, Green = 0, Red = 0;
};

// One colour channel held in a bit mask of a 16- or 32-bit pixel, scaled to 0..255.
struct TChannel {
    uint32_t Mask = 0;
    int Shift = 0;
    // Largest value the channel can hold, which is the mask moved down to bit 0. Value divides by
    // it, so a channel must come from FromMask before it is used.
    uint32_t Max = 0;

    static TChannel FromMask(uint32_t mask, int bitCount, const char* name) {
        if (mask == 0) Refuse(std::string("пустая маска канала ") + name);
        // The test for 32 bits comes first because shifting a 32-bit value by 32 is undefined.
        if (bitCount < 32 && (mask >> bitCount) != 0) {
            Refuse(std::string("маска канала ") + name + " шире точки");
        }
        TChannel channel;
        channel.Mask = mask;
        channel.Shift = std::countr_zero(mask);
        const uint32_t bits = mask >> channel.Shift;
        // Adding 1 to an unbroken run of ones clears them all, so the AND is zero: 11111 and
        // 100000 share no bit. A mask with a hole, such as 101, gives 101 & 110 = 100 and is
        // refused.
        if ((bits & (bits + 1)) != 0) Refuse(std::string("маска канала ") + name + " не сплошная");
        channel.Max = bits;
        return channel;
    }

    uint8_t Value(uint32_t pixel) const {
        // 64 bits wide, because a mask may cover all 32 bits and the product with 255 would then
        // overflow.
        const uint64_t value = (pixel & Mask) >> Shift;
        // Adding half of Max rounds to the nearest step. With a five-bit channel, Max is 31: 31
        // becomes 255 and 16 becomes (4080 + 15) / 31 = 132.
        return static_cast<uint8_t>((value * 255 + Max / 2) / Max);
    }
};

struct THeader {
    uint32_t InfoSize = 0;
    // Width and Height are 64-bit so that the lowest 32-bit height can be negated and sums with
    // run lengths can't overflow.
    int64_t Width = 0;
    int64_t Height = 0;  // negative: the rows are stored top row first
    int BitCount = 0;
    uint32_t Compression = BiRgb;
    uint32_t ColoursUsed = 0;
    // Stay zero unless the compression is BiBitfields.
    std::array<uint32_t, 3> Masks{};  // red, green, blue
    size_t PixelOffset = 0;
    size_t PaletteOffset = 0;
    size_t PaletteEntrySize = 4;
};

THeader ReadHeader(const TBytes& file, uint64_t maxPixels) {
    // The extra 4 bytes cover the info header's length at offset 14, the only field read before
    // the full header size is checked.
    if (file.Size < FileHeaderSize + 4) Refuse("файл короче заголовка BMP");
    if (file.Data[0] != 'B' || file.Data[1] != 'M') Refuse("нет подписи BM");
    THeader header;
    header.PixelOffset = file.U32(10);
    header.InfoSize = file.U32(14);
    const uint32_t infoSize = header.InfoSize;
    if (infoSize != 12 && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 &&
        infoSize != 124) {
        Refuse("неизвестный заголовок BMP длиной " + std::to_string(infoSize));
    }
    if (file.Size < FileHeaderSize + infoSize) Refuse("файл короче заголовка BMP");

    const size_t at = FileHeaderSize;
    // Moves past whatever precedes the palette; it becomes PaletteOffset and the lowest offset at
    // which pixels may start.
    size_t tablesEnd = FileHeaderSize + infoSize;
    int planes = 0;
    if (infoSize == 12) {
        header.Width = file.U16(at + 4);
        header.Height = file.U16(at + 6);
        planes = file.U16(at + 8);
        header.BitCount = file.U16(at + 10);
        header.PaletteEntrySize = 3;
        const int bits = header.BitCount;
        if (bits != 1 && bits != 4 && bits != 8 && bits != 24) {
            Refuse("недопустимая глубина цвета " + std::to_string(bits));
        }
    } else {
        header.Width = file.S32(at + 4);
        header.Height = file.S32(at + 8);
        planes = file.U16(at + 12);
        header.BitCount = file.U16(at + 14);
        header.Compression = file.U32(at + 16);
        header.ColoursUsed = file.U32(at + 32);
        if (header.Compression == BiBitfields) {
            if (infoSize == 40) {
                // The three masks follow a 40-byte header.
                if (file.Size < tablesEnd + 12) Refuse("файл короче масок каналов");
                tablesEnd += 12;
            }
            // One offset serves both layouts: after a 40-byte header the masks lie just behind it,
            // in longer ones the same position is inside the header. That is why tablesEnd grows
            // only in the first case.
            for (size_t i = 0; i < 3; ++i) header.Masks[i] = file.U32(at + 40 + 4 * i);
        }
    }
    header.PaletteOffset = tablesEnd;

    if (header.Width <= 0) Refuse("ширина рисунка не больше нуля");
    if (header.Height == 0) Refuse("высота рисунка равна нулю");
    if (planes != 1) Refuse("число плоскостей не равно 1");
    const int bits = header.BitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        Refuse("недопустимая глубина цвета " + std::to_string(bits));
    }
    const uint32_t compression = header.Compression;
    const bool fits = compression == BiRgb || (compression == BiRle8 && bits == 8) ||
                      (compression == BiRle4 && bits == 4) ||
                      (compression == BiBitfields && (bits == 16 || bits == 32));
    if (!fits) {
        Refuse("сжатие " + std::to_string(compression) + " не подходит к глубине " +
               std::to_string(bits));
    }
    // DecodeRle counts rows from the bottom and has no path for the other order.
    if ((compression == BiRle8 || compression == BiRle4) && header.Height < 0) {
        Refuse("сжатый рисунок записан сверху вниз");
    }

    const uint64_t height = header.Height < 0 ? -header.Height : header.Height;
    // Neither factor exceeds 2^31, so the 64-bit product can't wrap and slip under the limit.
    if (static_cast<uint64_t>(header.Width) * height > maxPixels) {
        Refuse("рисунок " + std::to_string(header.Width) + " × " + std::to_string(height) +
               " точек больше допустимого");
    }
    if (header.PixelOffset < tablesEnd) Refuse("точки начинаются внутри заголовка");
    // Later code subtracts PixelOffset from the file size and relies on this to keep the result
    // above zero.
    if (header.PixelOffset >= file.Size) Refuse("точки начинаются за концом файла");
    return header;
}

std::vector<TColour> ReadPalette(const TBytes& file, const THeader& header) {
    if (header.BitCount > 8) return {};
    const uint32_t full = 1u << header.BitCount;
    // A ColoursUsed of zero means the full palette for the depth: at 4 bits, 16 entries of 4
    // bytes, so after a 40-byte header the palette runs from 54 to 118.
    uint32_t count = full;
    if (header.InfoSize != 12 && header.ColoursUsed != 0) {
        if (header.ColoursUsed > full) Refuse("в палитре больше цветов, чем позволяет глубина");
        count = header.ColoursUsed;
    }
    const size_t end = header.PaletteOffset + static_cast<size_t>(count) * header.PaletteEntrySize;
    // Since PixelOffset is already known to be inside the file, this one comparison also keeps the
    // entry reads below within it.
    if (end > header.PixelOffset) Refuse("палитра не помещается перед точками");
    std::vector<TColour> palette(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = file.Data + header.PaletteOffset + i * header.PaletteEntrySize;
        palette[i] = {entry[0], entry[1], entry[2]};
    }
    return palette;
}

// Doesn't check x or row; the callers keep both inside the bitmap.
void Put(TBitmap& bitmap, int x, int row, TColour colour) {
    uint8_t* pixel = bitmap.ScanLine(row) + 3 * static_cast<size_t>(x);
    pixel[0] = colour.Blue;
    pixel[1] = colour.Green;
    pixel[2] = colour.Red;
}

TColour Lookup(const std::vector<TColour>& palette, uint32_t index) {
    // The palette may be shorter than the depth allows, so an index that fits its bits can still
    // miss.
    if (index >= palette.size()) Refuse("номер цвета " + std::to_string(index) + " за концом палитры");
    return palette[index];
}

// Bytes of one stored row of an uncompressed picture: whole 32-bit words.
size_t RowBytes(int64_t width, int bits) { return (static_cast<size_t>(width) * bits + 31) / 32 * 4; }

// An uncompressed picture's rows must all lie inside the file; checked before the pixel memory is
// taken, so that a short file announcing a large picture costs nothing.
void CheckRowsInFile(const TBytes& file, const THeader& header, int64_t height) {
    // Padding counts too, for the last row as well: a 24-bit row 3 pixels wide has 9 bytes but
    // takes 12.
    if (RowBytes(header.Width, header.BitCount) * height > file.Size - header.PixelOffset) {
        Refuse("файл обрывается среди точек");
    }
}

void DecodeRows(const TBytes& file, const THeader& header, const std::vector<TColour>& palette,
                TBitmap& bitmap) {
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    const int bits = header.BitCount;
    const size_t rowBytes = RowBytes(width, bits);

    // For uncompressed 32-bit pixels these stay unset with a Max of zero, so that case must copy
    // bytes and not call Value.
    TChannel red, green, blue;
    if (bits == 16 || bits == 32) {
        if (header.Compression == BiBitfields) {
            red = TChannel::FromMask(header.Masks[0], bits, "красного");
            green = TChannel::FromMask(header.Masks[1], bits, "зеленого");
            blue = TChannel::FromMask(header.Masks[2], bits, "синего");
        } else if (bits == 16) {
            red = TChannel::FromMask(0x7C00, 16, "красного");
            green = TChannel::FromMask(0x03E0, 16, "зеленого");
            blue = TChannel::FromMask(0x001F, 16, "синего");
        }
    }

    for (int stored = 0; stored < height; ++stored) {
        // Bottom-up files are flipped here: with a height of 3, stored row 0 lands in row 2.
        const int row = header.Height < 0 ? stored : height - 1 - stored;
        const uint8_t* source = file.Data + header.PixelOffset + rowBytes * stored;
        uint8_t* target = bitmap.ScanLine(row);
        switch (bits) {
            case 1:
            case 4:
            case 8: {
                const int perByte = 8 / bits;
                const unsigned mask = (1u << bits) - 1;
                for (int x = 0; x < width; ++x) {
                    // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4
                    // and x = 1 by 0; at 1 bit, x = 0 shifts by 7.
                    const int shift = 8 - bits * (x % perByte + 1);
                    Put(bitmap, x, row, Lookup(palette, (source[x / perByte] >> shift) & mask));
                }
                break;
            }
            case 16:
                for (int x = 0; x < width; ++x) {
                    const uint32_t pixel = static_cast<uint32_t>(source[2 * x] | source[2 * x + 1] << 8);
                    Put(bitmap, x, row, {blue.Value(pixel), green.Value(pixel), red.Value(pixel)});
                }
                break;
            case 24:
                for (int x = 0; x < width; ++x) {
                    target[3 * x] = source[3 * x];
                    target[3 * x + 1] = source[3 * x + 1];
                    target[3 * x + 2] = source[3 * x + 2];
                }
                break;
            case 32:
                for (int x = 0; x < width; ++x) {
                    const uint8_t* pixel = source + 4 * static_cast<size_t>(x);
                    if (header.Compression == BiBitfields) {
                        const uint32_t value = TBytes{pixel, 4}.U32(0);
                        Put(bitmap, x, row, {blue.Value(value), green.Value(value), red.Value(value)});
                    } else {
                        // The fourth byte is ignored.
                        Put(bitmap, x, row, {pixel[0], pixel[1], pixel[2]});
                    }
                }
                break;
        }
    }
}

// RLE8 and RLE4: pairs of (count, value) runs and escapes (0 0 end of line, 0 1 end of picture,
// 0 2 dx dy move, 0 n n literal pixels padded to a whole 16-bit word). Stored bottom row first.
void DecodeRle(const TBytes& file, const THeader& header, const std::vector<TColour>& palette,
               TBitmap& bitmap) {
    const bool four = header.Compression == BiRle4;
    const int64_t width = bitmap.Width();
    const int64_t height = bitmap.Height();
    size_t at = header.PixelOffset;
    int64_t x = 0;
    int64_t y = 0;  // counted from the bottom row
    const auto next = [&]() -> uint8_t {
        if (at >= file.Size) Refuse("данные RLE обрываются до конца рисунка");
        return file.Data[at++];
    };
    const auto put = [&](uint32_t index) {
        // y may equal height and x may equal width between codes; only drawing a pixel there is an
        // error.
        if (y >= height || x >= width) Refuse("серия RLE выходит за край рисунка");
        Put(bitmap, static_cast<int>(x), static_cast<int>(height - 1 - y), Lookup(palette, index));
        ++x;
    };

    for (;;) {
        const uint8_t count = next();
        const uint8_t value = next();
        if (count > 0) {
            // Tests the whole run first, so it is refused before any of its pixels are drawn.
            if (x + count > width || y >= height) Refuse("серия RLE выходит за край рисунка");
            // RLE4 alternates the two halves of the byte, high first: count 3 with value 0x12
            // draws 1, 2, 1.
            for (int i = 0; i < count; ++i) put(four ? (i % 2 == 0 ? value >> 4 : value & 15) : value);
        } else if (value == 0) {
            x = 0;
            // Reaching height is allowed, as an end-of-line code may follow the top row before the
            // end-of-picture code.
            if (++y > height) Refuse("строки RLE выходят за край рисунка");
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            // Two statements, so the horizontal byte is read before the vertical one.
            x += next();
            y += next();
            if (x > width || y > height) Refuse("сдвиг RLE выходит за край рисунка");
        } else {
            if (x + value > width || y >= height) Refuse("серия RLE выходит за край рисунка");
            const int bytes = four ? (value + 1) / 2 : value;
            uint8_t byte = 0;
            for (int i = 0; i < value; ++i) {
                if (!four) {
                    put(next());
                } else if (i % 2 == 0) {
                    byte = next();
                    put(byte >> 4);
                } else {
                    put(byte & 15);
                }
            }
            // Without skipping the pad byte, the next pair would be read one byte off. Five RLE4
            // pixels take 3 bytes, so a fourth is dropped.
            if (bytes % 2 != 0) next();
        }
    }
}

}  // namespace

TBitmap DecodeBmp(const uint8_t* data, size_t size, uint64_t maxPixels) {
    if (data == nullptr || size == 0) Refuse("файл пуст");
    const TBytes file{data, size};
    const THeader header = ReadHeader(file, maxPixels);
    const std::vector<TColour> palette = ReadPalette(file, header);
    const int64_t height = header.Height < 0 ? -header.Height : header.Height;
    const bool rle = header.Compression == BiRle8 || header.Compression == BiRle4;
    // RLE data has no length known in advance; its reader checks the file's end byte by byte
    // instead.
    if (!rle) CheckRowsInFile(file, header, height);
    TBitmap bitmap(static_cast<int>(header.Width), static_cast<int>(height));
    if (rle) {
        DecodeRle(file, header, palette, bitmap);
    } else {
        DecodeRows(file, header, palette, bitmap);
    }
    return bitmap;
}

}  // namespace ortex
