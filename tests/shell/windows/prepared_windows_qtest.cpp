// The lesson prepares its hidden windows for their first showing in its idle passes: what a
// window's showing would lay out and decode is done ahead, what it hides is left, and a prepared
// window shows exactly what it shows unprepared.
#include <QApplication>
#include <QTextDocument>
#include <QtTest>
#include <map>

#include "../../lesson_fixture.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/html_view.h"
#include "shell/Unit1.h"
#include "shell/Unit9.h"
#include "theory/Unit2.h"
#include "widgets/eff_button.h"

using namespace ortex;
using namespace ortex::testing;

namespace {

void PrepareAll(TLesson& lesson) {
    int pieces = 0;
    while (lesson.PrepareNextPiece()) ++pieces;
    QVERIFY(pieces > 11);
    QVERIFY(!lesson.PrepareNextPiece());
}

// Every window but the main one as it looks when first shown.
std::map<QString, QImage> FirstShowings(TLessonFixture& fixture) {
    std::map<QString, QImage> shots;
    for (TForm* form : Application().Forms()) {
        if (form == fixture.Lesson->Form1) continue;
        form->Show();
        if (!QTest::qWaitForWindowExposed(form)) qFatal("%s not exposed", qPrintable(form->objectName()));
        QCoreApplication::processEvents();
        shots[form->objectName()] = form->grab().toImage();
        form->Hide();
    }
    return shots;
}

// Counts the paint events of a window's widgets.
class TPaintCounter : public QObject {
public:
    TPaintCounter(QWidget* window, int& count) : FWindow(window), FCount(count) { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == FWindow)
            ++FCount;
        return false;
    }

private:
    QWidget* FWindow;
    int& FCount;
};

}  // namespace

class TPreparedWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void preparingDoesWhatTheFirstShowingsWouldAndLeavesWhatTheyHide() {
        TLessonFixture fixture;
        PrepareAll(*fixture.Lesson);
        int shownViews = 0;
        for (TForm* form : Application().Forms()) {
            if (form == fixture.Lesson->Form1) continue;
            QVERIFY(!form->isVisible());
            for (TEffectButton* button : form->findChildren<TEffectButton*>()) {
                QVERIFY2(button->FacesPending() != button->isVisibleTo(form),
                         qPrintable(form->objectName() + "." + button->objectName()));
            }
            for (THtmlView* view : form->findChildren<THtmlView*>()) {
                const bool laidOut = !view->document()->pageSize().isNull();
                shownViews += view->isVisibleTo(form);
                QVERIFY2(laidOut == view->isVisibleTo(form), qPrintable(form->objectName() + "." + view->objectName()));
            }
        }
        QVERIFY(shownViews > 0);
        QVERIFY(fixture.Boxes.empty());
    }

    void aPreparedWindowShowsWhatAnUnpreparedOneShows() {
        std::map<QString, QImage> unprepared;
        {
            TLessonFixture fixture;
            unprepared = FirstShowings(fixture);
        }
        TLessonFixture fixture;
        PrepareAll(*fixture.Lesson);
        const std::map<QString, QImage> prepared = FirstShowings(fixture);
        QCOMPARE(prepared.size(), size_t(11));
        for (const auto& [name, shot] : prepared) {
            // The task window draws a load chosen at random each time it is shown.
            if (name == QLatin1String("Form5")) continue;
            QVERIFY2(shot == unprepared.at(name), qPrintable(name));
        }
    }

    // The group boxes keep what the preparation drew of them: a prepared window's first showing
    // has the style draw none of them again.
    void aPreparedWindowsBoxesShowWhatThePreparationDrew() {
        TLessonFixture fixture;
        PrepareAll(*fixture.Lesson);
        int boxes = 0;
        for (TForm* form : Application().Forms()) {
            if (form == fixture.Lesson->Form1) continue;
            std::map<TGroupBox*, int> drawn;
            for (TGroupBox* box : form->findChildren<TGroupBox*>()) {
                // Only a box with a face of its own keeps its drawing (the levels dialog's draws over
                // the window's face, and is drawn at every paint).
                if (!box->isVisibleTo(form) || !box->autoFillBackground()) continue;
                QVERIFY2(box->StyleDrawings() > 0, qPrintable(form->objectName() + "." + box->objectName()));
                drawn[box] = box->StyleDrawings();
            }
            form->Show();
            QVERIFY(QTest::qWaitForWindowExposed(form));
            QCoreApplication::processEvents();
            for (const auto& [box, drawings] : drawn) {
                QVERIFY2(box->StyleDrawings() == drawings,
                         qPrintable(form->objectName() + "." + box->objectName()));
            }
            boxes += int(drawn.size());
            form->Hide();
        }
        QVERIFY(boxes >= 10);
    }

    // A window shown before its turn, still open or hidden again, has done its own work: the
    // preparation passes it by and draws nothing of it.
    void aWindowShownBeforeItsTurnIsLeftAsItIs() {
        TLessonFixture fixture;
        TForm* intro = fixture.Lesson->Form9;
        TForm* theory = fixture.Lesson->Form2;
        for (TForm* form : {intro, theory}) {
            form->Show();
            QVERIFY(QTest::qWaitForWindowExposed(form));
        }
        theory->Hide();
        QCoreApplication::processEvents();
        int painted = 0;
        TPaintCounter counter(theory, painted);
        auto* menu = Find<TEffectButton>(intro, "EffectButton3");  // hidden until "Сертификация"
        PrepareAll(*fixture.Lesson);
        QVERIFY(menu->FacesPending());
        QCOMPARE(painted, 0);
    }
};

QTEST_MAIN(TPreparedWindowsTest)
#include "prepared_windows_qtest.moc"
