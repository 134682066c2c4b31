// The teacher's window at a real desktop (Xvfb + a window manager): opened on a scratch share of
// logs the lesson's writer made, sorted and filtered by synthetic keys, a log added while it is
// open, the CSV compared with the tool's and a PDF's text read back with pdftotext.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "class_share.h"
#include "desktop/desktop_fixture.h"
#include "results/results_cli.h"
#include "scratch_dir.h"

namespace ortex::desktop {
namespace {

namespace fs = std::filesystem;

const char* const Title = "Ортекс — результаты занятий";

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string PdfText(const fs::path& pdf) {
    std::string text;
    const std::string command = "pdftotext -enc UTF-8 '" + pdf.string() + "' - 2>/dev/null";
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
        ::pclose(pipe);
    }
    return text;
}

class TeacherDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        WriteClassShare(Share);
        fs::create_directories(Home);
        Program = TChild(
            {ORTEX_TEACHER_PROGRAM, Share.string()},
            {"DISPLAY=" + Desktop.DisplayName(), "HOME=" + Home.string(),
             "XDG_CONFIG_HOME=" + (Home / ".config").string(), "QT_QPA_PLATFORM=xcb", "LC_ALL=C.UTF-8"},
            Scratch.Path().string());
        Main = Desktop.WaitForWindow(Title);
        ASSERT_NE(Main, 0u) << "the window did not appear";
        Desktop.RequestActivate(Main);
        ASSERT_TRUE(Desktop.WaitFor([&] { return Desktop.ActiveWindow() == Main; }));
        // Painted: the table's lines and texts on the window's background.
        ASSERT_TRUE(Desktop.WaitFor([&] {
            const QImage shot = Desktop.Shot(Main);
            return !shot.isNull() && shot.pixel(shot.width() / 4, shot.height() / 4) != shot.pixel(2, 2) &&
                   shot.pixel(2, 2) != qRgb(0, 0, 0);
        }));
        std::this_thread::sleep_for(500ms);
    }

    // Types into the focused field with xdotool, for the characters the fixture cannot type.
    void TypePath(const fs::path& path) {
        TChild typing({"xdotool", "type", "--delay", "15", path.string()},
                      {"DISPLAY=" + Desktop.DisplayName()}, ".");
        ASSERT_TRUE(Desktop.WaitFor([&] { return !typing.Running(); }));
    }

    // The window's save command (a key with Ctrl, and with Shift when `shift`), its dialog, the path typed,
    // Return; waits for the file.
    void SaveThrough(const char* key, const char* dialogTitle, const fs::path& path, bool shift = false) {
        if (shift) {
            TChild press({"xdotool", "key", std::string("ctrl+shift+") + key},
                         {"DISPLAY=" + Desktop.DisplayName()}, ".");
            ASSERT_TRUE(Desktop.WaitFor([&] { return !press.Running(); }));
        } else {
            Desktop.Key(key, "Control_L");
        }
        const Window dialog = Desktop.WaitForWindow(dialogTitle);
        ASSERT_NE(dialog, 0u) << dialogTitle;
        ASSERT_TRUE(Desktop.WaitFor([&] { return Desktop.ActiveWindow() == dialog; }));
        Desktop.Key("a", "Control_L");
        TypePath(path);
        Desktop.Key("Return");
        ASSERT_TRUE(Desktop.WaitFor([&] { return fs::exists(path) && fs::file_size(path) > 0; })) << path;
        ASSERT_TRUE(Desktop.WaitFor([&] { return Desktop.Find(dialogTitle) == 0; }));
        std::this_thread::sleep_for(200ms);
    }

    TDesktop Desktop;
    TScratchDir Scratch{"ortex_teacher_desktop"};
    fs::path Share = Scratch.Path() / "share";
    fs::path Home = Scratch.Path() / "home";
    TChild Program;
    Window Main = 0;
};

TEST_F(TeacherDesktop, SortedFilteredFollowedAndWrittenOut) {
    TDesktop::Keep(Desktop.Shot(Main), "teacher-window");

    // Sorted by the file column from the keyboard: the table's rows in the tool's order.
    Desktop.Key("f", "Control_L");
    for (int i = 0; i < 3; ++i) Desktop.Key("Tab");
    for (int i = 0; i < 20; ++i) Desktop.Key("Right");
    Desktop.Key("r", "Control_L");
    const fs::path csv = Scratch.Path() / "table.csv";
    SaveThrough("s", "Сохранить таблицу CSV — Ортекс — результаты занятий", csv);
    std::ostringstream tool, ignored;
    RunResults({"--csv", Share.string()}, tool, ignored);
    EXPECT_EQ(Read(csv), tool.str());

    // A log added while the window is open is shown within two seconds.
    const QImage before = Desktop.Shot(Main);
    const auto added = std::chrono::steady_clock::now();
    using A = std::array<uint8_t, 6>;
    WriteSitting(Share / "pc06", {"Новикова", "Ольга", "ИКС-21", A{1, 1, 1, 1, 1, 1}, 1, 3});
    EXPECT_TRUE(Desktop.WaitFor([&] { return Desktop.Shot(Main) != before; }, 3s))
        << "the window did not change";
    const auto shown = std::chrono::duration_cast<TMs>(std::chrono::steady_clock::now() - added);
    std::printf("a new log was shown after %lld ms\n", static_cast<long long>(shown.count()));
    EXPECT_LE(shown.count(), 2500);
    const fs::path followed = Scratch.Path() / "followed.csv";
    SaveThrough("s", "Сохранить таблицу CSV — Ортекс — результаты занятий", followed);
    EXPECT_NE(Read(followed).find("Новикова"), std::string::npos);

    // Filtered by a typed search: the PDF holds the rows in view and their summary.
    Desktop.Key("f", "Control_L");
    Desktop.Type("вол");
    std::this_thread::sleep_for(300ms);
    TDesktop::Keep(Desktop.Shot(Main), "teacher-filtered");
    const fs::path pdf = Scratch.Path() / "table.pdf";
    SaveThrough("p", "Сохранить PDF — Ортекс — результаты занятий", pdf, true);
    const std::string text = PdfText(pdf);
    ASSERT_FALSE(text.empty()) << "pdftotext read nothing";
    EXPECT_NE(text.find("Ортекс — результаты занятий"), std::string::npos) << text;
    EXPECT_NE(text.find("Зарегистрировались: 2"), std::string::npos) << text;
    EXPECT_NE(text.find("Сдали тест (15 из 15): 0"), std::string::npos) << text;
    EXPECT_NE(text.find("Волков"), std::string::npos) << text;
    EXPECT_EQ(text.find("Петров"), std::string::npos) << text;
    EXPECT_EQ(text.find("Новикова"), std::string::npos) << text;
}

}  // namespace
}  // namespace ortex::desktop
