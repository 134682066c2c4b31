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

// A failed open sets the same error state as a failed write, so one check after the write catches
// both. The first failure ends the program with status 1 and leaves the files already written in
// place.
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
    // Each seed starts from a fresh base recipe, so a change made for one never carries over to
    // the next. The change runs after the quality is set and could override it.
    const auto add = [&](const char* name, auto&& change) {
        TJpegRecipe recipe = QuadrantRecipe();
        recipe.Quality = 50;
        change(recipe);
        seeds.push_back({name, recipe});
    };
    add("baseline_420", [](TJpegRecipe&) {});
    // JPEG codes 8 x 8 blocks, so 17 x 9 needs three columns and two rows of them, with a single
    // sample of picture in the last column and row.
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
    // Input space, stored space and component count must agree, since libjpeg refuses a count that
    // does not match the input space.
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
    // Without the Adobe marker a decoder has to infer the colour space from the four components.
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
    // Two components match no standard colour space, so the samples are stored unconverted.
    add("two_components", [](TJpegRecipe& s) {
        s.Input = JCS_UNKNOWN;
        s.Stored = JCS_UNKNOWN;
        s.Components = 2;
        s.Sample = Pattern;
    });
    for (const TSeed& seed : seeds) Save(dir / (std::string(seed.Name) + ".jpg"), WriteJpeg(seed.Recipe));
}


void WriteBmpSeeds(const fs::path& dir) {
    for (const TBmpKind& kind : BmpKinds) Save(dir / (std::string(kind.Name) + ".bmp"), WriteBmpKind(kind));

    // Compressed pictures with the colour palette: runs, literals, moves, ends of line and picture.
    const auto rle = [](uint32_t compression, int width, int height, std::vector<uint8_t> data) {
        return WriteBmp(RleLayout(compression, width, height, std::move(data)));
    };
    // Rows run bottom up, each four pixels: a run of four; three literals, a padding byte and a
    // run of one; a move two right and a run of two.
    Save(dir / "rle8.bmp", rle(1, 4, 3, {4, 1, 0, 0, 0, 3, 2, 3, 4, 0, 1, 0, 0, 0, 0, 2, 2, 0, 2, 4, 0, 1}));
    // One pixel at column 0, then a move of one right and two up from column 1 lands on column 2
    // of the top row.
    Save(dir / "rle8_move_up.bmp", rle(1, 3, 3, {1, 2, 0, 2, 1, 2, 1, 3, 0, 1}));
    // Each byte holds two pixels: a run of three from 0x12 gives 1, 2, 1. The five literals fill
    // three bytes, padded to four.
    Save(dir / "rle4.bmp", rle(2, 5, 2, {3, 0x12, 2, 0x34, 0, 0, 0, 5, 0x34, 0x12, 0x30, 0, 0, 1}));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus dir>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    // The directories must exist before saving, because opening a file stream does not create
    // them.
    fs::create_directories(root / "jpeg");
    fs::create_directories(root / "bmp");
    WriteJpegSeeds(root / "jpeg");
    WriteBmpSeeds(root / "bmp");
    return 0;
}
