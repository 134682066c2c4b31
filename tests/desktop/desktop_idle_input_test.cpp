// At a real X server: the lesson sleeps while nobody uses it, and the task's entries take the
// middle button's paste of the X selection through their filter, as every other paste.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "desktop/desktop_fixture.h"
#include "platform/controls.h"

using namespace ortex::desktop;

// The X platform in this process opens the session bus, whose library keeps a buffer to the end.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

// The times the process's main thread has gone to sleep and been woken since it started.
long MainThreadWakeUps(long pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
    }
    return -1;
}

}  // namespace

// After registration the registration fields are hidden with the focus still in the last one; its
// text cursor used to blink on unseen, waking the program twice a second.
TEST(TDesktopIdle, LessonSleepsAtTheMenu) {
    TDesktop desktop;
    TLesson lesson(desktop);
    lesson.Register("Петров", "Пётр", "ТК-21");
    const Window menu = lesson.Menu();
    ASSERT_TRUE(desktop.WaitFor([&] { return lesson.Exists("Test.txt"); }));
    const auto pids = desktop.Cardinals(menu, "_NET_WM_PID", "CARDINAL");
    ASSERT_FALSE(pids.empty());
    // The pointer rests outside the buttons; the menu's fades and repaints die down first.
    desktop.MoveTo(QPoint(1270, 1010));
    std::this_thread::sleep_for(1500ms);
    const long before = MainThreadWakeUps(pids[0]);
    ASSERT_GE(before, 0);
    std::this_thread::sleep_for(3s);
    const long woken = MainThreadWakeUps(pids[0]) - before;
    EXPECT_LE(woken, 1) << "the main thread woke " << woken << " times in 3 s at the menu";
}

// The platform's text field in this process, at one X server for the suite: Qt's X platform is
// started once a process.
class TDesktopInput : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Desktop = new TDesktop();
        setenv("DISPLAY", Desktop->DisplayName().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char name[] = "desktop_idle_input_test";
        static char* argv[] = {name, nullptr};
        App = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete App;
        delete Desktop;
    }
    static inline TDesktop* Desktop = nullptr;
    static inline QApplication* App = nullptr;
};

// The middle button pastes the X selection; only its digits enter a filtered field.
TEST_F(TDesktopInput, MiddleButtonPasteOfTheSelectionPassesTheFilter) {
    ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection());

    QWidget window;
    window.resize(300, 100);
    auto* filtered = new ortex::TEdit(&window);
    filtered->setGeometry(10, 10, 120, 27);
    filtered->SetInputFilter([](char16_t unit) { return unit >= u'0' && unit <= u'9'; });
    auto* plain = new QLineEdit(&window);
    plain->setGeometry(150, 10, 120, 27);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QString selected = QStringLiteral("7x\x01\x1b[31m\tя-5");
    QGuiApplication::clipboard()->setText(selected, QClipboard::Selection);
    for (QLineEdit* edit : {static_cast<QLineEdit*>(filtered), plain}) {
        QTest::mouseClick(edit, Qt::MiddleButton, {}, edit->rect().center());
    }
    EXPECT_EQ(plain->text(), selected);
    EXPECT_EQ(filtered->text(), QStringLiteral("7315"));

    // A selection with nothing to keep leaves the field as it was.
    QGuiApplication::clipboard()->setText(QStringLiteral("abc"), QClipboard::Selection);
    QTest::mouseClick(filtered, Qt::MiddleButton, {}, filtered->rect().center());
    EXPECT_EQ(filtered->text(), QStringLiteral("7315"));
}

// A field hidden with its panel keeps the focus in Qt when no other control takes it, and with it
// the blinking of its cursor; the platform's field gives it up.
TEST_F(TDesktopInput, FieldHiddenWithItsPanelGivesUpTheFocus) {
    for (const bool platformField : {false, true}) {
        QWidget window;
        window.resize(300, 100);
        auto* panel = new QWidget(&window);
        panel->setGeometry(0, 0, 300, 100);
        QLineEdit* field = platformField ? new ortex::TEdit(panel) : new QLineEdit(panel);
        field->setGeometry(10, 10, 120, 27);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
        panel->hide();
        QTest::qWait(50);
        EXPECT_EQ(field->hasFocus(), !platformField) << (platformField ? "platform field" : "plain field");
    }
}
