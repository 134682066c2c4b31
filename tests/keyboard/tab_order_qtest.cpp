// The keyboard's way through every window: where the focus is when the window opens, the Tab
// stops in their order (wrapping inside the window), and that the focus is not shown to a student
// who has not used a key; Enter in the registration and the focus given back after a modal window.
#include <QApplication>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "bench/Unit4.h"
#include "bench/Unit6.h"
#include "bench/Unit7.h"
#include "lesson_fixture.h"
#include "platform/application.h"
#include "shell/Unit1.h"
#include "shell/Unit9.h"
#include "task/Unit5.h"
#include "test/Unit3.h"
#include "test/Unit8.h"
#include "theory/Unit10.h"
#include "theory/Unit12.h"
#include "theory/Unit2.h"
#include "widgets/eff_button.h"

using namespace ortex;
using ortex::testing::Find;
using ortex::testing::TLessonFixture;

namespace {

QString Name(const QWidget* widget) {
    return widget != nullptr ? widget->objectName() : QStringLiteral("nothing");
}

QStringList Range(const char* prefix, int from, int to) {
    QStringList names;
    for (int i = from; i <= to; ++i) names << QStringLiteral("%1%2").arg(QString::fromLatin1(prefix)).arg(i);
    return names;
}

void Register(TLesson& lesson) {
    lesson.Form1->Show();
    lesson.Form1->EffectButton10->Click();
    lesson.Form1->EffectButton11->Click();
}

// How a window is reached, and its Tab stops from the one that has the focus when it opens.
struct TWindowCase {
    const char* Name;
    std::function<void(TLesson&)> Open;  // a modal window's Open returns when it closes
    std::function<TForm*(TLesson&)> Window;
    QStringList Stops;
    // The first stop shows that it has the focus without any key (a text cursor): the same
    // control as the one Qt focused before the picture buttons took the focus.
    bool FocusShown = false;
    std::function<void(TLesson&)> Then = {};  // a step inside the open window before the checks
};

TForm* Main(TLesson& l) { return l.Form1; }

const TWindowCase WindowCases[] = {
    {"cover", [](TLesson& l) { l.Form1->Show(); }, Main, {"EffectButton10"}},
    {"registration",
     [](TLesson& l) {
         l.Form1->Show();
         l.Form1->EffectButton10->Click();
     },
     Main,
     {"Edit1", "Edit2", "Edit3", "EffectButton11"},
     true},
    {"menu", Register, Main, {"EffectButton1", "EffectButton6", "EffectButton7"}},
    {"menu with the help panel and every stage",
     [](TLesson& l) {
         Register(l);
         for (TCourseStage stage : {csTheory, csBench, csTask, csTest}) l.State.Unlock(stage);
         l.Form1->EffectButton6->Click();
     },
     Main, Range("EffectButton", 1, 7) + QStringList{"EffectButton8", "EffectButton12", "EffectButton9"}},
    {"introduction",
     [](TLesson& l) { l.Form9->BringToFront(); },
     [](TLesson& l) -> TForm* { return l.Form9; },
     {"EffectButton4", "EffectButton1", "EffectButton2", "EffectButton5", "WebBrowser1"}},
    {"introduction after certification",
     [](TLesson& l) {
         l.Form9->BringToFront();
         l.Form9->EffectButton5->Click();
     },
     [](TLesson& l) -> TForm* { return l.Form9; },
     {"EffectButton4", "EffectButton1", "EffectButton2", "EffectButton5", "WebBrowser1", "EffectButton3"}},
    {"theory page 1",
     [](TLesson& l) { l.Form2->BringToFront(); },
     [](TLesson& l) -> TForm* { return l.Form2; },
     {"EffectButton3", "WebBrowser2", "EffectButton10"}},
    {"theory page 2",
     [](TLesson& l) {
         l.Form2->BringToFront();
         l.Form2->EffectButton3->Click();
     },
     [](TLesson& l) -> TForm* { return l.Form2; },
     {"EffectButton3", "EffectButton2", "WebBrowser3", "EffectButton10", "EffectButton7"}},
    // The return from the last quiz: "Вперёд", which had the focus, is gone.
    {"theory page 13",
     [](TLesson& l) {
         l.Form2->BringToFront();
         l.Form2->Navigator.JumpTo(12);
         l.Form2->Navigator.ReturnFromQuiz(3);
     },
     [](TLesson& l) -> TForm* { return l.Form2; },
     {"EffectButton2", "WebBrowser1", "EffectButton10", "EffectButton7", "EffectButton8", "EffectButton9",
      "EffectButton1"}},
    // The boxes of the page beneath are covered: Tab never reaches them.
    {"quiz page 1", [](TLesson& l) { l.Form10->BringToFront(); },
     [](TLesson& l) -> TForm* { return l.Form10; }, Range("CheckBox", 16, 30)},
    {"quiz page 2",
     [](TLesson& l) {
         l.Form12->BringToFront();
         l.Form12->EffectButton3Click();
     },
     [](TLesson& l) -> TForm* { return l.Form12; }, Range("CheckBox", 1, 15)},
    {"loopback dialog",
     [](TLesson& l) { l.Form7->BringToFront(); },
     [](TLesson& l) -> TForm* { return l.Form7; },
     {"RadioButton1", "RadioButton2"}},
    {"level dialog", [](TLesson& l) { l.Form6->BringToFront(); },
     [](TLesson& l) -> TForm* { return l.Form6; }, Range("RadioButton", 1, 4)},
    {"bench",
     [](TLesson& l) { l.Form4->OpenFromMenu(); },
     [](TLesson& l) -> TForm* { return l.Form4; },
     {"ComboBox1", "ComboBox2", "ComboBox3", "EffectButton2"},
     true},
    {"task",
     [](TLesson& l) { l.Form5->BringToFront(); },
     [](TLesson& l) -> TForm* { return l.Form5; },
     {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit7", "Edit6", "EffectButton1"},
     true},
    {"final test",
     [](TLesson& l) { l.Form3->StartTest(); },
     [](TLesson& l) -> TForm* { return l.Form3; },
     {"Memo1", "RadioButton1", "RadioButton2", "RadioButton3", "EffectButton1", "EffectButton2"},
     true},
    {"result dialog",
     [](TLesson& l) { l.Form8->ShowModal(); },
     [](TLesson& l) -> TForm* { return l.Form8; },
     {"EffectButton3", "EffectButton2"}},
    // The write can be made once: the focus waits on "Нет".
    {"result confirmation",
     [](TLesson& l) { l.Form8->ShowModal(); },
     [](TLesson& l) -> TForm* { return l.Form8; },
     {"EffectButton4", "EffectButton1"},
     false,
     [](TLesson& l) { l.Form8->EffectButton3->Click(); }},
};

// Runs check once form is the active window (inside its modal loop, for a modal one).
void WhenActive(TForm* form, std::function<void()> check, int rounds = 2000) {
    QTimer::singleShot(0, qApp, [=] {
        if ((form->isActiveWindow() && QApplication::focusWidget() != nullptr) || rounds == 0)
            check();
        else
            WhenActive(form, check, rounds - 1);
    });
}

// A mouse press anywhere ends the keyboard's use, as it does for a student.
void UseTheMouse() {
    QWidget elsewhere;
    QTest::mouseClick(&elsewhere, Qt::LeftButton);
    QVERIFY(!KeyboardInUse());
}

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target != nullptr);
    QTest::keyClick(target, key, modifiers);
    QCoreApplication::processEvents();
}

}  // namespace

class TTabOrderTest : public QObject {
    Q_OBJECT

private slots:
    void everyWindowOpensOnItsFirstStopAndTabWrapsInsideIt_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(WindowCases)); ++i) QTest::newRow(WindowCases[i].Name) << i;
    }
    void everyWindowOpensOnItsFirstStopAndTabWrapsInsideIt() {
        QFETCH(int, index);
        const TWindowCase& c = WindowCases[index];
        TLessonFixture fixture;
        TLesson& lesson = *fixture.Lesson;
        TForm* form = c.Window(lesson);
        UseTheMouse();
        bool checked = false;
        WhenActive(form, [&] {
            checked = true;
            // A failed check leaves the lambda at once: a modal window must close all the same.
            const auto close = qScopeGuard([form] {
                if (form->InModalLoop()) form->Close();
            });
            if (c.Then) {
                c.Then(lesson);
                QCoreApplication::processEvents();
            }
            QCOMPARE(Name(QApplication::focusWidget()), c.Stops.front());
            // Nothing shows where the focus is before a key is used, unless the control
            // itself always does (a text field's cursor).
            if (!c.FocusShown) {
                QVERIFY(!KeyboardInUse());
                const QImage focused = form->grab().toImage();
                QWidget* first = QApplication::focusWidget();
                first->clearFocus();
                QCOMPARE(form->grab().toImage(), focused);
                first->setFocus();
            }
            QStringList forward;
            for (qsizetype i = 0; i < c.Stops.size(); ++i) {
                Press(Qt::Key_Tab);
                forward << Name(QApplication::focusWidget());
            }
            QCOMPARE(forward, c.Stops.mid(1) + c.Stops.mid(0, 1));
            QStringList backward;
            for (qsizetype i = 0; i < c.Stops.size(); ++i) {
                Press(Qt::Key_Tab, Qt::ShiftModifier);
                backward.prepend(Name(QApplication::focusWidget()));
            }
            QCOMPARE(backward, c.Stops);
            QVERIFY(form->isActiveWindow());
        });
        c.Open(lesson);
        QTRY_VERIFY(checked);
    }

    // The cover's "Начать работу" by Enter, then Enter in any of the three fields presses
    // «Готово»: the log is written and the menu's first button takes the focus, shown.
    void enterInARegistrationFieldPressesReady_data() {
        QTest::addColumn<int>("tabs");
        QTest::newRow("surname") << 0;
        QTest::newRow("first name") << 1;
        QTest::newRow("group") << 2;
    }
    void enterInARegistrationFieldPressesReady() {
        QFETCH(int, tabs);
        TLessonFixture fixture;
        TForm1* form = fixture.Lesson->Form1;
        form->Show();
        QVERIFY(QTest::qWaitForWindowActive(form));
        UseTheMouse();
        QCOMPARE(QApplication::focusWidget(), form->EffectButton10);
        Press(Qt::Key_Return);
        QVERIFY(form->Panel4->isVisible());
        QCOMPARE(QApplication::focusWidget(), form->Edit1);
        testing::TypeText(form->Edit1, QStringLiteral("Иванов"));
        for (int i = 0; i < tabs; ++i) Press(Qt::Key_Tab);
        Press(Qt::Key_Return);
        QCOMPARE(fixture.ReadFile("Test.txt"), QByteArray("\xC8\xE2\xE0\xED\xEE\xE2\r\n\r\n\r\n"));
        QVERIFY(!form->Panel1->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), form->EffectButton1);
        QVERIFY(KeyboardInUse());
    }

    // Opened again, a window starts on its first stop for the keyboard; for the mouse it keeps the
    // field that had the focus, with its text cursor, as before.
    void aWindowOpenedAgainStartsOnItsFirstStopForTheKeyboardOnly_data() {
        QTest::addColumn<bool>("keyboard");
        QTest::newRow("keyboard") << true;
        QTest::newRow("mouse") << false;
    }
    void aWindowOpenedAgainStartsOnItsFirstStopForTheKeyboardOnly() {
        QFETCH(bool, keyboard);
        TLessonFixture fixture;
        TLesson& lesson = *fixture.Lesson;
        lesson.Form1->Show();
        lesson.Form5->BringToFront();
        QVERIFY(QTest::qWaitForWindowActive(lesson.Form5));
        lesson.Form5->Edit4->setFocus();
        lesson.Form5->Hide();
        lesson.Form1->BringToFront();
        QVERIFY(QTest::qWaitForWindowActive(lesson.Form1));
        if (keyboard)
            Press(Qt::Key_Escape);
        else
            UseTheMouse();
        lesson.Form5->BringToFront();
        QVERIFY(QTest::qWaitForWindowActive(lesson.Form5));
        QTRY_COMPARE(Name(QApplication::focusWidget()), QString(keyboard ? "Edit1" : "Edit4"));
    }

    // Qt takes the focus from a window disabled beneath a modal one; back on top, the menu gives
    // it to the button that opened the bench. A window opened by a key shows Qt's own focus marks
    // at once, not only after a Tab inside it.
    void menuGetsItsFocusBackAfterTheModalBench() {
        TLessonFixture fixture;
        TLesson& lesson = *fixture.Lesson;
        Register(lesson);
        lesson.State.Unlock(csBench);
        QVERIFY(QTest::qWaitForWindowActive(lesson.Form1));
        QCOMPARE(QApplication::focusWidget(), lesson.Form1->EffectButton1);
        Press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), lesson.Form1->EffectButton3);
        bool opened = false;
        WhenActive(lesson.Form4, [&] {
            opened = true;
            QVERIFY(lesson.Form4->testAttribute(Qt::WA_KeyboardFocusChange));
            lesson.Form4->Close();
        });
        QTest::keyClick(lesson.Form1->EffectButton3, Qt::Key_Return);
        QVERIFY(opened);
        QTRY_COMPARE(QApplication::focusWidget(), lesson.Form1->EffectButton3);
    }
};

QTEST_MAIN(TTabOrderTest)
#include "tab_order_qtest.moc"
