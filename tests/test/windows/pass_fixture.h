// A registered lesson with "Защита" in the menu, and helpers that drive a pass of the final test
// with real clicks from inside the nested modal loops of the test window and the result dialog.
#pragma once

#include <QApplication>
#include <QCloseEvent>
#include <QRadioButton>
#include <QStringList>
#include <QStyleOptionButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <limits>

#include "lesson_fixture.h"
#include "platform/application.h"
#include "shell/Unit1.h"
#include "test/Unit3.h"
#include "test/Unit8.h"

namespace ortex::testing {

inline void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, 5)); }

// The click lands on the round indicator, where every style takes it.
inline void ClickOption(QRadioButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect indicator =
        button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
    QTest::mouseClick(button, Qt::LeftButton, {}, indicator.center());
}

// The window manager's close request, as the close box sends it.
inline void CloseBox(QWidget* window) {
    QCloseEvent event;
    QApplication::sendEvent(window, &event);
}

// Runs step once form runs its modal loop and has had its activation notice, so that nothing
// the notice does can come after the step. Gives up waiting after a few thousand event rounds.
inline void WhenActive(TForm* form, std::function<void()> step, int rounds = 5000) {
    QTimer::singleShot(0, qApp, [=] {
        if ((form->InModalLoop() && Application().ActiveForm() == form) || rounds == 0)
            step();
        else
            WhenActive(form, step, rounds - 1);
    });
}

// The names of the result dialog's controls that are not hidden, in a fixed order.
inline QString VisibleControls(TForm8* dialog) {
    QStringList shown;
    for (const char* name : {"Label1", "Label2", "Label3DF1", "EffectButton1", "EffectButton2",
                             "EffectButton3", "EffectButton4"}) {
        const auto* control = dialog->findChild<QWidget*>(QString::fromLatin1(name));
        if (control == nullptr) return QStringLiteral("no control ") + QString::fromLatin1(name);
        if (!control->isHidden()) shown << QString::fromLatin1(name);
    }
    return shown.join(' ');
}

inline const QString ResultViewWithFile = QStringLiteral("Label1 Label2 EffectButton2 EffectButton3");
inline const QString ResultViewWritten = QStringLiteral("Label1 Label2 EffectButton2");
inline const QString ConfirmView = QStringLiteral("Label3DF1 EffectButton1 EffectButton4");

// How the fifteenth question ends.
enum class TLastQuestion { Right, Wrong, Expires };

class TPassFixture {
public:
    explicit TPassFixture(bool withContent = true) : Lesson(withContent) {
        Main = Lesson.Lesson->Form1;
        Test = Lesson.Lesson->Form3;
        Result = Lesson.Lesson->Form8;
        // The tests tick the timer themselves; a real tick must never come in between.
        Test->Timer1->SetInterval(std::numeric_limits<int>::max());
        Main->Show();
        // A test that needs the main window in front checks it itself.
        (void)QTest::qWaitFor([this] { return Application().ActiveForm() == Main; });
        Click(Main->EffectButton10);
        Click(Main->EffectButton11);
        Lesson.Lesson->State.Unlock(csTest);
        // Should a pass get stuck in a modal loop, both windows are closed so that the test ends.
        QObject::connect(&FWatchdog, &QTimer::timeout, [this] {
            PassStuck = true;
            Result->Close();
            Test->Close();
        });
        FWatchdog.start(60000);
    }

    TCourseState& State() { return Lesson.Lesson->State; }

    // Presses "Защита" in the main menu; inTest runs inside the test window's modal loop.
    // Returns when the test window has closed.
    void RunPass(std::function<void()> inTest) {
        WhenActive(Test, [this, inTest = std::move(inTest)] {
            inTest();
            // Every pass a test drives ends with the test window asked to close.
            if (Test->InModalLoop() && Test->ModalResult() == mrNone) {
                PassStuck = true;
                Test->Close();
            }
        });
        Click(Main->EffectButton5);
    }

    // The option button with the key of the question on screen (right), or the first other one.
    QRadioButton* Option(bool right) const {
        const TFinalTest& engine = Test->Test();
        const TTestItem& item = Test->Bank().Item(engine.QuestionOrder()[engine.CurrentQuestion() - 1]);
        for (QRadioButton* button : {Test->RadioButton1, Test->RadioButton2, Test->RadioButton3}) {
            if ((button->text().toStdString() == item.Key) == right) return button;
        }
        return nullptr;
    }

    // Picks an option and presses "Готово".
    void Answer(bool right) {
        ClickOption(Option(right));
        Click(Test->EffectButton1);
    }

    // Inside the test window: answers questions 1 to 14, the first rightOf14 of them correctly,
    // then ends question 15 as told, with inResult run inside the result dialog that opens.
    void AnswerAll(int rightOf14, TLastQuestion last, std::function<void()> inResult) {
        for (int i = 0; i < 14; ++i) Answer(i < rightOf14);
        WhenActive(Result, std::move(inResult));
        if (last == TLastQuestion::Expires) {
            for (int tick = 0; tick < 20; ++tick) Test->Timer1Timer();
        } else {
            Answer(last == TLastQuestion::Right);
        }
    }

    TLessonFixture Lesson;
    TForm1* Main;
    TForm3* Test;
    TForm8* Result;
    // A pass did not end the way the windows should have ended it.
    bool PassStuck = false;

private:
    QTimer FWatchdog;
};

}  // namespace ortex::testing
