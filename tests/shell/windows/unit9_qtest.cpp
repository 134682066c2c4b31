// The introduction window driven with real clicks: its pages, "Меню" and the stage's row of the
// unlock chain, and its close box.
#include <QApplication>
#include <QtTest>
#include <string>

#include "lesson_fixture.h"
#include "platform/application.h"
#include "platform/paths.h"
#include "platform/picture.h"
#include "shell/Unit1.h"
#include "shell/Unit9.h"

using namespace ortex;
using ortex::testing::Find;
using ortex::testing::TLessonFixture;

namespace {

// The name is looked up below the given root, because the main window and the introduction both
// have buttons such as EffectButton1.
void Click(QWidget* root, const char* name) {
    QWidget* widget = Find<QWidget>(root, name);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Registers with empty fields and opens the introduction from the menu.
TForm9* OpenFromMenu(TLessonFixture& fixture) {
    TForm1* menu = fixture.Lesson->Form1;
    // A visible menu means that registration has already been done, so a test can call this again
    // to reopen the introduction without registering twice.
    if (!menu->isVisible()) {
        menu->Show();
        Click(menu, "EffectButton10");
        Click(menu, "EffectButton11");
    }
    Click(menu, "EffectButton1");  // "Введение"
    return fixture.Lesson->Form9;
}

std::string Shown(TForm9* form) { return form->WebBrowser1->CurrentFile(); }

int VisibleStageButtons(TForm1* menu) {
    int shown = 0;
    // The loop relies on the stages being consecutive values from csIntro to csTest. isHidden()
    // looks at the button's own state, so the count holds even while the menu window itself is not
    // on screen.
    for (int stage = csIntro; stage <= csTest; ++stage) {
        if (!menu->StageButton(TCourseStage(stage))->isHidden()) ++shown;
    }
    return shown;
}

TBitmap DonePicture(const char* name) { return LoadPictureFile(WorkPath(name)).Image; }

}  // namespace

// The tests follow one path: OpenFromMenu brings up the introduction, EffectButton5 shows the
// certification page and thereby offers EffectButton3, and EffectButton3 finishes the stage, which
// changes the lesson state and the menu's buttons. Each test has its own fixture, so each starts
// from a locked menu.
class TUnit9Test : public QObject {
    Q_OBJECT

private slots:
    void isCreatedHiddenAtTheScreenCornerWithoutMenu() {
        TLessonFixture fixture;
        TForm9* form = fixture.Lesson->Form9;
        QVERIFY(!form->isVisible());
        QCOMPARE(form->Caption(), QStringLiteral("Введение"));
        QCOMPARE(form->pos(), QPoint(0, 0));
        QVERIFY(!(form->windowState() & Qt::WindowMaximized));
        // isVisible() would be false for any button of a hidden window. isHidden() shows that this
        // button was hidden itself.
        QVERIFY(form->EffectButton3->isHidden());
        QVERIFY(fixture.Boxes.empty());
    }

    void pageButtonsShowTheirPagesAndCertificationOffersMenuAtOnce() {
        struct TCase {
            const char* Button;
            const char* Page;
        };
        // "Сертификация" first, without the other pages; "Меню" then stays on every page.
        const TCase cases[] = {{"EffectButton5", "html\\Sertif.htm"},
                               {"EffectButton4", "html\\Vved1.htm"},
                               {"EffectButton1", "html\\Vved2.htm"},
                               {"EffectButton2", "html\\Vved.htm"},
                               {"EffectButton5", "html\\Sertif.htm"}};
        TLessonFixture fixture;
        TForm9* form = OpenFromMenu(fixture);
        QCOMPARE(Shown(form), ExePath("html\\Vved1.htm"));
        QVERIFY(form->EffectButton3->isHidden());
        // The first case makes "Меню" appear, and the following ones check that moving to other
        // pages does not take it away again.
        for (const TCase& c : cases) {
            Click(form, c.Button);
            QCOMPARE(Shown(form), ExePath(c.Page));
            QVERIFY2(!form->EffectButton3->isHidden(), c.Button);
        }
        QVERIFY(form->isVisible());
        // Seeing the certification page does not finish the introduction. Theory stays locked
        // until "Меню" is pressed.
        QVERIFY(!fixture.Lesson->State.Unlocked[csTheory]);
    }

    void menuTwiceShowsTheoryOnceAndLoadsTheDonePictureTwice() {
        TLessonFixture fixture;
        TForm1* menu = fixture.Lesson->Form1;
        auto& state = fixture.Lesson->State;
        TForm9* form = OpenFromMenu(fixture);
        Click(form, "EffectButton5");
        Click(form, "EffectButton3");  // "Меню"
        QVERIFY(!form->isVisible());
        QVERIFY(menu->isVisible());
        QVERIFY(state.Unlocked[csTheory]);
        QVERIFY(state.Done[csIntro]);
        QVERIFY(!menu->EffectButton2->isHidden());
        // Two buttons are the introduction and theory, so finishing one stage opens exactly one
        // more.
        QCOMPARE(VisibleStageButtons(menu), 2);
        QVERIFY(menu->EffectButton1->EnterImage() == DonePicture("\\Рисунки\\Button\\vv3.bmp"));

        // Another picture under the same name shows that the second press reads the file again.
        QVERIFY(!(DonePicture("\\Рисунки\\Button\\z4.3.bmp") == DonePicture("\\Рисунки\\Button\\vv3.bmp")));
        // The old file has to go first, since QFile::copy does not overwrite an existing file and
        // would return false.
        QVERIFY(fixture.Remove(QStringLiteral("Рисунки/Button/vv3.bmp")));
        QVERIFY(QFile::copy(fixture.Path(QStringLiteral("Рисунки/Button/z4.3.bmp")),
                            fixture.Path(QStringLiteral("Рисунки/Button/vv3.bmp"))));
        OpenFromMenu(fixture);
        QCOMPARE(Shown(form), ExePath("html\\Vved1.htm"));
        QVERIFY(!form->EffectButton3->isHidden());  // offered from the start after the first finish
        Click(form, "EffectButton3");
        QVERIFY(!form->isVisible());
        QCOMPARE(VisibleStageButtons(menu), 2);
        QVERIFY(menu->EffectButton1->EnterImage() == DonePicture("\\Рисунки\\Button\\z4.3.bmp"));
        // Finishing the introduction a second time does not move the chain on: the stage after
        // theory stays locked and theory is not marked done.
        QVERIFY(!state.Unlocked[csBench]);
        QVERIFY(!state.Done[csTheory]);
        QVERIFY(fixture.Boxes.empty());
    }

    void missingDonePictureShowsTheErrorBoxAfterTheoryWasUnlocked() {
        TLessonFixture fixture;
        TForm1* menu = fixture.Lesson->Form1;
        auto& state = fixture.Lesson->State;
        TForm9* form = OpenFromMenu(fixture);
        // The picture is read before the failing step, so that the last check can show that the
        // button kept it.
        const TBitmap enterBefore = menu->EffectButton1->EnterImage();
        QVERIFY(fixture.Remove(QStringLiteral("Рисунки/Button/vv3.bmp")));
        Click(form, "EffectButton5");
        Click(form, "EffectButton3");
        QCOMPARE(fixture.Boxes.size(), size_t(1));
        QCOMPARE(fixture.Boxes[0].Kind, TBoxKind::Error);
        QVERIFY(!form->isVisible());
        // The order of the steps shows here: theory is unlocked and the window hidden although
        // loading the picture fails, and only the introduction's done flag is left unset. The
        // student can go on in spite of the error.
        QVERIFY(state.Unlocked[csTheory]);
        QVERIFY(!menu->EffectButton2->isHidden());
        QVERIFY(!state.Done[csIntro]);
        QVERIFY(menu->EffectButton1->EnterImage() == enterBefore);
    }

    void closeBoxOnlyHidesAndReopeningStartsAtThePreface() {
        TLessonFixture fixture;
        auto& state = fixture.Lesson->State;
        TForm9* form = OpenFromMenu(fixture);
        Click(form, "EffectButton5");
        // close() returns false when the window does not accept the close event, and yet the
        // window is gone from the screen afterwards.
        QVERIFY(!form->close());  // the window decides itself and only hides
        QVERIFY(!form->isVisible());
        QVERIFY(!state.Unlocked[csTheory]);
        QVERIFY(!state.Done[csIntro]);
        // Closing does not count as finishing, even with "Меню" already offered, so the
        // introduction is still the one stage button on the menu.
        QCOMPARE(VisibleStageButtons(fixture.Lesson->Form1), 1);

        OpenFromMenu(fixture);
        QVERIFY(form->isVisible());
        QCOMPARE(Shown(form), ExePath("html\\Vved1.htm"));
        // "Меню" stays offered because the certification page was seen before closing. It does not
        // depend on the stage being done.
        QVERIFY(!form->EffectButton3->isHidden());
        QVERIFY(fixture.Boxes.empty());
    }
};

// The application object comes first because the fixture's windows need it. A non-zero result from
// qExec makes the program fail for the test runner.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Application();
    TUnit9Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "unit9_qtest.moc"
