// The lesson's windows at a real desktop: what the window manager is told about them, the
// stacking of boxes over the windows they block, restoring a minimised window, readable pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "desktop/desktop_fixture.h"

using namespace ortex::desktop;

namespace {

bool Has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

class TDesktopWindows : public ::testing::Test {
protected:
    TDesktop Desktop;
};

// Clicks on the window itself and on its title bar, as a student trying to get back to it.
std::vector<QPoint> ClicksOn(TDesktop& desktop, Window window) {
    const QRect client = desktop.ClientRect(window);
    const QRect frame = desktop.FrameRect(window);
    return {client.topLeft() + QPoint(client.width() / 2, client.height() - 20),
            QPoint(frame.left() + frame.width() / 3, frame.top() + (client.top() - frame.top()) / 2)};
}

}  // namespace

TEST_F(TDesktopWindows, MainWindowIsAnOrdinaryMaximisedWindowOfAnAsciiClass) {
    TLesson lesson(Desktop);
    const Window menu = lesson.Menu();
    ASSERT_TRUE(Desktop.WaitFor([&] { return Desktop.HasState(menu, "_NET_WM_STATE_MAXIMIZED_VERT"); }));
    // WM_CLASS is Latin-1: instance and class name, both plain ASCII.
    const std::string wmClass = Desktop.StringProperty(menu, "WM_CLASS");
    EXPECT_EQ(wmClass, std::string("ortex\0Orteks\0", 13));
    const auto actions = Desktop.AtomNames(menu, "_NET_WM_ALLOWED_ACTIONS");
    for (const char* action : {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MOVE"}) {
        EXPECT_TRUE(Has(actions, action)) << action;
    }
    Desktop.Keep(Desktop.Screenshot(), "cover");
}

// "Введение" on a minimised introduction brings it back on screen, above the menu.
TEST_F(TDesktopWindows, MenuButtonRestoresAMinimisedStageWindow) {
    TLesson lesson(Desktop);
    lesson.Register("Петров", "Пётр", "ТК-21");
    const Window menu = lesson.Menu();
    ASSERT_TRUE(Desktop.WaitFor([&] { return lesson.Exists("Test.txt"); }));
    Desktop.Click(menu, 64 + 84, 56 + 28);
    const Window intro = Desktop.WaitForWindow("Введение");
    Desktop.Keep(Desktop.Screenshot(), "intro");
    Desktop.RequestMinimize(intro);
    ASSERT_TRUE(Desktop.WaitFor([&] { return Desktop.WmState(intro) == WmIconic; }));
    Desktop.Click(menu, 64 + 84, 56 + 28);
    EXPECT_TRUE(Desktop.WaitFor([&] { return Desktop.WmState(intro) == WmNormal && Desktop.IsAbove(intro, menu); }))
        << "state " << Desktop.WmState(intro);
}

// An error box stays above the window it blocks: clicks on that window's client area or title
// bar bring the box back to the front.
TEST_F(TDesktopWindows, ErrorBoxStaysAboveTheMainWindowItBlocks) {
    TLesson lesson(Desktop, false);
    std::filesystem::create_directory(lesson.Dir() + "/Test.txt");
    lesson.Start();
    lesson.Register("Петров", "Пётр", "ТК-21");
    const Window menu = lesson.Menu();
    const Window box = Desktop.WaitForWindow("Ортекс");
    EXPECT_EQ(Desktop.TransientFor(box), menu);
    Desktop.Keep(Desktop.Screenshot(), "error_box");
    for (const QPoint click : ClicksOn(Desktop, menu)) {
        Desktop.ClickAt(click);
        std::this_thread::sleep_for(200ms);
        EXPECT_TRUE(Desktop.WaitFor([&] { return Desktop.Top() == box; }))
            << "after a click at " << click.x() << "," << click.y();
    }
}
