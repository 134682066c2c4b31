// Writes the seed corpora of the picture fuzz targets: tiny JPEG files in every coding and colour
// space the decoder takes, and Windows bitmaps of every header, depth and compression.
// Usage: make_seeds <corpus dir>   (writes <dir>/jpeg/*.jpg and <dir>/bmp/*.bmp)
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/pictures/picture_writers.h"

namespace {

using namespace ortex::pictures;
namespace fs = std::filesystem;

void Save(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// Varied samples, so that the coefficients are not all zero.
uint8_t Pattern(int x, int y, int c) { return static_cast<uint8_t>(x * 37 + y * 11 + c * 80); }

void WriteJpegSeeds(const fs::path& dir) {
    struct TSeed {
        const char* Name;
        TJpegRecipe Recipe;
    };
    std::vector<TSeed> seeds;
    const auto add = [&](const char* name, auto&& change) {
        TJpegRecipe recipe = QuadrantRecipe();
        recipe.Quality = 50;
        change(recipe);
        seeds.push_back({name, recipe});
    };
    add("baseline_420", [](TJpegRecipe&) {});
    add("baseline_444_odd", [](TJpegRecipe& s) {
        s.Width = 17;
        s.Height = 9;
        s.FullChroma = true;
        s.Sample = Pattern;
    });
    add("progressive", [](TJpegRecipe& s) { s.Coding = TJpegCoding::Progressive; });
    add("arithmetic", [](TJpegRecipe& s) { s.Coding = TJpegCoding::Arithmetic; });
    add("restarts", [](TJpegRecipe& s) {
        s.Coding = TJpegCoding::Restarts;
        s.Height = 24;
        s.Sample = Pattern;
    });
    add("one_pixel", [](TJpegRecipe& s) {
        s.Width = 1;
        s.Height = 1;
    });
    add("wide_strip", [](TJpegRecipe& s) {
        s.Width = 40;
        s.Height = 2;
        s.Sample = Pattern;
    });
    add("stored_rgb", [](TJpegRecipe& s) { s.Stored = JCS_RGB; });
    add("grayscale", [](TJpegRecipe& s) {
        s.Input = JCS_GRAYSCALE;
        s.Stored = JCS_GRAYSCALE;
        s.Components = 1;
        s.Sample = Pattern;
    });
    add("grayscale_progressive", [](TJpegRecipe& s) {
        s.Input = JCS_GRAYSCALE;
        s.Stored = JCS_GRAYSCALE;
        s.Components = 1;
        s.Coding = TJpegCoding::Progressive;
        s.Sample = Pattern;
    });
    add("cmyk_adobe", [](TJpegRecipe& s) {
        s.Input = JCS_CMYK;
        s.Stored = JCS_CMYK;
        s.Components = 4;
        s.Sample = Pattern;
    });
    add("cmyk_plain", [](TJpegRecipe& s) {
        s.Input = JCS_CMYK;
        s.Stored = JCS_CMYK;
        s.Components = 4;
        s.AdobeMarker = false;
        s.Sample = Pattern;
    });
    add("ycck", [](TJpegRecipe& s) {
        s.Input = JCS_CMYK;
        s.Stored = JCS_YCCK;
        s.Components = 4;
        s.Sample = Pattern;
    });
    add("two_components", [](TJpegRecipe& s) {
        s.Input = JCS_UNKNOWN;
        s.Stored = JCS_UNKNOWN;
        s.Components = 2;
        s.Sample = Pattern;
    });
    for (const TSeed& seed : seeds) Save(dir / (std::string(seed.Name) + ".jpg"), WriteJpeg(seed.Recipe));
}

constexpr uint32_t Black = 0x000000, White = 0xFFFFFF, Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF,
                   Grey = 0x808080;

void WriteBmpSeeds(const fs::path& dir) {
    const TImage colours = {{Red, Green, Blue}, {White, Black, Red}};
    const TImage twoColours = {{White, Black, White}, {Black, Black, White}};
    const std::vector<uint32_t> palette = {Grey, Red, Green, Blue, White, Black};
    struct TSeed {
        const char* Name;
        uint32_t InfoSize;
        uint16_t BitCount;
        uint32_t Compression;
        bool TopDown;
        uint32_t ColoursUsed;
        std::vector<uint32_t> Masks;
    };
    const TSeed seeds[] = {
        {"1bit", 40, 1, 0, false, 0, {}},
        {"1bit_core", 12, 1, 0, false, 0, {}},
        {"4bit_short_palette", 40, 4, 0, false, 6, {}},
        {"4bit_top_down", 40, 4, 0, true, 0, {}},
        {"8bit", 40, 8, 0, false, 6, {}},
        {"8bit_core", 12, 8, 0, false, 0, {}},
        {"8bit_v5", 124, 8, 0, false, 6, {}},
        {"16bit_555", 40, 16, 0, false, 0, {}},
        {"16bit_565", 40, 16, 3, false, 0, {0xF800, 0x07E0, 0x001F}},
        {"16bit_565_v4_top_down", 108, 16, 3, true, 0, {0xF800, 0x07E0, 0x001F}},
        {"24bit", 40, 24, 0, false, 0, {}},
        {"24bit_top_down", 40, 24, 0, true, 0, {}},
        {"24bit_core", 12, 24, 0, false, 0, {}},
        {"24bit_56", 56, 24, 0, false, 0, {}},
        {"32bit", 40, 32, 0, false, 0, {}},
        {"32bit_bitfields_52", 52, 32, 3, false, 0, {0x0000FF, 0x00FF00, 0xFF0000}},
        {"32bit_ten_bit_channels", 40, 32, 3, true, 0, {0x3FF00000, 0x000FFC00, 0x000003FF}},
    };
    for (const TSeed& seed : seeds) {
        TBmpLayout recipe;
        recipe.InfoSize = seed.InfoSize;
        recipe.BitCount = seed.BitCount;
        recipe.Compression = seed.Compression;
        recipe.ColoursUsed = seed.ColoursUsed;
        recipe.Masks = seed.Masks;
        if (seed.BitCount == 1) {
            recipe.Palette = {Black, White};
        } else if (seed.BitCount <= 8) {
            recipe.Palette = palette;
            recipe.Palette.resize(seed.ColoursUsed != 0 ? seed.ColoursUsed : 1u << seed.BitCount, Grey);
        }
        Save(dir / (std::string(seed.Name) + ".bmp"),
             WriteImage(recipe, seed.BitCount == 1 ? twoColours : colours, seed.TopDown));
    }

    // Compressed pictures with the palette above: runs, literals, moves, ends of line and picture.
    const auto rle = [&](uint32_t compression, int width, int height, std::vector<uint8_t> data) {
        TBmpLayout recipe;
        recipe.BitCount = compression == 1 ? 8 : 4;
        recipe.Compression = compression;
        recipe.Width = width;
        recipe.Height = height;
        recipe.ColoursUsed = static_cast<uint32_t>(palette.size());
        recipe.Palette = palette;
        recipe.Pixels = std::move(data);
        return WriteBmp(recipe);
    };
    Save(dir / "rle8.bmp", rle(1, 4, 3, {4, 1, 0, 0, 0, 3, 2, 3, 4, 0, 1, 0, 0, 0, 0, 2, 2, 0, 2, 4, 0, 1}));
    Save(dir / "rle8_move_up.bmp", rle(1, 3, 3, {1, 2, 0, 2, 1, 2, 1, 3, 0, 1}));
    Save(dir / "rle4.bmp", rle(2, 5, 2, {3, 0x12, 2, 0x34, 0, 0, 0, 5, 0x34, 0x12, 0x30, 0, 0, 1}));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus dir>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    fs::create_directories(root / "jpeg");
    fs::create_directories(root / "bmp");
    WriteJpegSeeds(root / "jpeg");
    WriteBmpSeeds(root / "bmp");
    return 0;
}
