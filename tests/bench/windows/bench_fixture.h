// A registered lesson with "Измерение АЧХ" in the menu, and helpers that drive a visit of the bench
// with real clicks and picks from inside its modal loop.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "bench/Unit4.h"
#include "bench/Unit6.h"
#include "bench/Unit7.h"
#include "lesson_fixture.h"
#include "platform/application.h"
#include "platform/paths.h"
#include "platform/picture.h"
#include "shell/Unit1.h"

namespace ortex::testing {

inline void Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// The click lands on the round indicator, where every style takes it.
inline void ClickOption(QRadioButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect indicator =
        button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
    QTest::mouseClick(button, Qt::LeftButton, {}, indicator.center());
}

// Opens the list, moves to the item and takes it with Enter, as a student picks from the list.
inline void Pick(TComboBox* list, const QString& item) {
    const int index = list->findText(item);
    if (index < 0) qFatal("no item %s", qPrintable(item));
    list->showPopup();
    QAbstractItemView* view = list->view();
    view->setCurrentIndex(list->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
}

// The window manager's close request, as the close box sends it.
inline void CloseBox(QWidget* window) {
    QCloseEvent event;
    QApplication::sendEvent(window, &event);
}

inline TBitmap ContentPicture(const char* name) { return LoadPictureFile(WorkPath(name)).Image; }

class TBenchFixture {
public:
    TBenchFixture() {
        Main = Lesson.Lesson->Form1;
        Bench = Lesson.Lesson->Form4;
        Level = Lesson.Lesson->Form6;
        Loop = Lesson.Lesson->Form7;
        // Each box is recorded with what the test wants to know of the screen at that moment.
        SetMessageBoxObserver([this](const TShownBox& box) {
            Lesson.Boxes.push_back(box);
            if (OnBox) OnBox(box);
        });
        Main->Show();
        (void)QTest::qWaitFor([this] { return Application().ActiveForm() == Main; });
        Click(Main->EffectButton10);
        Click(Main->EffectButton11);
        Lesson.Lesson->State.Unlock(csBench);
        // Should a visit get stuck in the modal loop, the bench is closed so that the test ends.
        QObject::connect(&FWatchdog, &QTimer::timeout, [this] {
            WatchdogFired = true;
            Bench->Close();
        });
        FWatchdog.start(60000);
    }

    TCourseState& State() { return Lesson.Lesson->State; }
    const TBenchState& Model() const { return Bench->Bench().State(); }

    // Presses "Измерение АЧХ" in the menu; inBench runs inside the bench's modal loop once the
    // bench has become the active window. Returns when the bench has closed.
    void RunVisit(std::function<void()> inBench) {
        WhenActive(std::move(inBench), 5000);
        Click(Main->EffectButton3);
    }

    // The steps of the procedure up to the reading, all accepted.
    void WorkThrough(const QString& frequency) {
        Click(Bench->EffectButton2);
        ClickOption(Loop->RadioButton2);
        Click(Loop->EffectButton1);
        Pick(Bench->ComboBox2, QStringLiteral("1 "));
        ClickOption(Level->RadioButton4);
        Pick(Bench->ComboBox3, QStringLiteral("-13 дБ"));
        Pick(Bench->ComboBox1, frequency);
    }

    TLessonFixture Lesson;
    TForm1* Main;
    TForm4* Bench;
    TForm6* Level;
    TForm7* Loop;
    std::function<void(const TShownBox&)> OnBox;
    bool WatchdogFired = false;

private:
    void WhenActive(std::function<void()> step, int rounds) {
        QTimer::singleShot(0, qApp, [this, step = std::move(step), rounds]() mutable {
            if ((Bench->InModalLoop() && Application().ActiveForm() == Bench) || rounds == 0) {
                step();
            } else {
                WhenActive(std::move(step), rounds - 1);
            }
        });
    }

    QTimer FWatchdog;
};

}  // namespace ortex::testing
