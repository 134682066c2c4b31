// Picture files: the extension picks the decoder, and every failure names the file.
#include "platform/picture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/bmp_decoder.h"
#include "platform/errors.h"
#include "platform/jpeg_decoder.h"
#include "platform/pictures/picture_writers.h"

namespace ortex {
namespace {

namespace fs = std::filesystem;

// Tests DecodePicture on bytes in memory and LoadPictureFile on real files, using one small JPEG
// and one small bitmap as good input. The name cases compare the result with what the matching
// decoder gives directly. The PictureFiles tests write into a temporary directory made for each
// test and load from there. Failures go through MessageOf, which checks the exception type along
// with the text: EFileError when a file cannot be read, EPictureError when its name, size or
// contents are refused.
std::vector<uint8_t> SomeJpeg() { return pictures::WriteJpeg(pictures::QuadrantRecipe()); }

std::vector<uint8_t> SomeBmp() {
    pictures::TBmpLayout recipe;
    // The default layout is 24-bit and uncompressed. Rows are listed top first but stored bottom
    // first, and each row's 6 bytes are padded to 8.
    return pictures::WriteImage(recipe, {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}}, false);
}

// TError is caught before std::exception because the first matching handler wins. Another
// exception type gets a prefix, so a right text under the wrong type still fails the comparison.
template <typename TError>
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const TError& error) {
        return error.what();
    } catch (const std::exception& error) {
        return std::string("wrong exception: ") + error.what();
    }
    return "(no error)";
}

struct TNameCase {
    const char* Name;
    bool Jpeg;  // the bytes given: a JPEG or a bitmap
    TPictureKind Kind;  // None: refused
};

class PictureNames : public testing::TestWithParam<TNameCase> {};

TEST_P(PictureNames, ExtensionPicksTheDecoder) {
    const TNameCase& name = GetParam();
    const std::vector<uint8_t> bytes = name.Jpeg ? SomeJpeg() : SomeBmp();
    // Covers unknown extensions as well as contents that do not fit the name; either way the
    // message must quote the name as it was given.
    if (name.Kind == TPictureKind::None) {
        const std::string message =
            MessageOf<EPictureError>([&] { DecodePicture(name.Name, bytes.data(), bytes.size()); });
        EXPECT_NE(message.find(std::string("\"") + name.Name + "\""), std::string::npos) << message;
        return;
    }
    const TPicture picture = DecodePicture(name.Name, bytes.data(), bytes.size());
    EXPECT_EQ(picture.Kind, name.Kind);
    EXPECT_EQ(picture.Image, name.Jpeg ? DecodeJpeg(bytes.data(), bytes.size()) : DecodeBmp(bytes.data(), bytes.size()));
    EXPECT_FALSE(picture.Empty());
}

// Only what follows the last dot of the last path part counts, in any letter case: "z2.3.bmp" is a
// bitmap, while "bmp" has no extension and the dot in "/pictures.jpg/readme" belongs to a
// directory.
const TNameCase NameCases[] = {
    {"r1.jpg", true, TPictureKind::Jpeg},
    {"S2.JPG", true, TPictureKind::Jpeg},
    {"photo.Jpeg", true, TPictureKind::Jpeg},
    {"z2.3.bmp", false, TPictureKind::Bitmap},
    {"Z5.3.BMP", false, TPictureKind::Bitmap},
    {"lesson/Рисунки/Button/vv3.bmp", false, TPictureKind::Bitmap},
    {"picture.png", false, TPictureKind::None},
    {"bmp", false, TPictureKind::None},
    {"picture.", false, TPictureKind::None},
    {"picture.bmp.txt", false, TPictureKind::None},
    {"/pictures.jpg/readme", true, TPictureKind::None},
    {"picture.bmp", true, TPictureKind::None},  // a JPEG under a bitmap's name
    {"picture.jpg", false, TPictureKind::None},
};

INSTANTIATE_TEST_SUITE_P(Names, PictureNames, testing::ValuesIn(NameCases), [](const auto& info) {
    std::string name;
    // Test names allow no dots, slashes or Cyrillic, so these become underscores, and the index
    // keeps the names unique: "r1.jpg" gives "r1_jpg_0". The cast matters because isalnum is
    // undefined for negative char values.
    for (char c : std::string(info.param.Name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + "_" + std::to_string(info.index);
});

class PictureFiles : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/ortex_pictures_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        FDir = pattern;
        fs::create_directories(FDir + "/Рисунки/Button");
    }
    void TearDown() override { fs::remove_all(FDir); }

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = FDir + "/" + name;
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before its path is returned. An existing file is overwritten, but the directory
        // must already exist.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::string FDir;
};

TEST_F(PictureFiles, LoadsBothKindsUnderCyrillicPaths) {
    const TPicture bitmap = LoadPictureFile(Write("Рисунки/Button/z2.3.bmp", SomeBmp()));
    EXPECT_EQ(bitmap.Kind, TPictureKind::Bitmap);
    EXPECT_EQ(bitmap.Image.Width(), 2);
    EXPECT_EQ(bitmap.Image.ScanLine(0)[2], 0xFF);  // red, top left
    const TPicture jpeg = LoadPictureFile(Write("Рисунки/r1.jpg", SomeJpeg()));
    EXPECT_EQ(jpeg.Kind, TPictureKind::Jpeg);
    EXPECT_EQ(jpeg.Image.Width(), 16);
}

TEST_F(PictureFiles, EveryLoadReadsTheFileAgain) {
    const std::string path = Write("Рисунки/r2.bmp", SomeBmp());
    EXPECT_EQ(LoadPictureFile(path).Image.Width(), 2);
    pictures::TBmpLayout recipe;
    // Replaces the 2 x 2 picture with one row of three pixels under the same path, so a cached
    // result would still report width 2.
    Write("Рисунки/r2.bmp", pictures::WriteImage(recipe, {{0, 0, 0}}, false));
    EXPECT_EQ(LoadPictureFile(path).Image.Width(), 3);
}

TEST_F(PictureFiles, MissingOrUnreadableFileIsAFileError) {
    // A missing file, a missing directory, and a directory that bears a bitmap's name.
    for (const std::string& path : {FDir + "/Рисунки/r9.jpg", FDir + "/nowhere/r1.bmp", FDir + "/Рисунки/Button.bmp"}) {
        // Linux lets a directory be opened for reading but fails the read itself, and this must
        // give the same message as a missing file.
        if (path.ends_with("Button.bmp")) fs::create_directory(path);
        EXPECT_EQ(MessageOf<EFileError>([&] { LoadPictureFile(path); }), "Не удается открыть файл \"" + path + "\"");
    }
}

TEST_F(PictureFiles, DamagedFilesArePictureErrorsNamingTheFile) {
    const std::vector<uint8_t> jpeg = SomeJpeg();
    // Reason is the text expected in brackets. The five bytes of "hello" are fewer than the 14 of
    // a bitmap's file header, so the length is reported and not the wrong signature.
    const struct {
        const char* Name;
        std::vector<uint8_t> Bytes;
        const char* Reason;
    } cases[] = {
        {"empty.jpg", {}, "файл пуст"},
        {"empty.bmp", {}, "файл пуст"},
        {"cut.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.end() - 2), "файл JPEG обрывается раньше конца рисунка"},
        {"text.bmp", {'h', 'e', 'l', 'l', 'o'}, "файл короче заголовка BMP"},
    };
    for (const auto& damaged : cases) {
        const std::string path = Write(damaged.Name, damaged.Bytes);
        EXPECT_EQ(MessageOf<EPictureError>([&] { LoadPictureFile(path); }),
                  "Файл \"" + path + "\" поврежден или не является рисунком (" + damaged.Reason + ")");
    }
}

TEST_F(PictureFiles, OtherExtensionIsRefusedUnread) {
    // The file does not exist, so trying to open it first would produce a different error from the
    // one expected.
    const std::string path = FDir + "/missing.gif";
    EXPECT_EQ(MessageOf<EPictureError>([&] { LoadPictureFile(path); }),
              "Файл \"" + path + "\" не является рисунком: известны только рисунки .jpg, .jpeg и .bmp");
}

TEST_F(PictureFiles, OversizedFileIsRefused) {
    const std::string path = Write("huge.bmp", SomeBmp());
    // Growing the file keeps the valid bitmap at its start and adds zeros after it, so the size is
    // what gets it refused.
    fs::resize_file(path, 257ull * 1024 * 1024);  // sparse: costs no disk
    EXPECT_EQ(MessageOf<EPictureError>([&] { LoadPictureFile(path); }),
              "Файл \"" + path + "\" слишком велик для рисунка");
}

}  // namespace
}  // namespace ortex
