// The main window driven with real clicks: registration, the help panel, the menu buttons and
// their done pictures, and start-up.
#include <QApplication>
#include <QtTest>

#include "lesson_fixture.h"
#include "platform/application.h"
#include "platform/fonts.h"
#include "platform/paths.h"
#include "platform/picture.h"
#include "shell/Unit1.h"
#include "shell/Unit9.h"
#include "shell/sitting_record.h"

using namespace ortex;
using ortex::testing::Find;
using ortex::testing::TLessonFixture;

namespace {

// The click lands five pixels in from the widget's top left corner, in its own coordinates, so a
// target has to be at least six pixels wide and high to be hit.
void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, 5)); }

}  // namespace

// Qt Test runs the private slots as separate tests in the order they are declared. Each slot
// builds its own TLessonFixture, so registration, unlocked stages and recorded message boxes do
// not carry over. The usual way to the menu is a click on EffectButton10, which brings up the
// registration panel Panel4, and then on EffectButton11, which writes Test.txt and hides Panel1.
class TUnit1Test : public QObject {
    Q_OBJECT

private slots:
    // The order of Forms() is part of what is checked: index 0 has to be "Form1" and index 11
    // "Form12".
    void startUpCreatesTwelveHiddenWindowsInOrderAndShowsTheCover() {
        TLessonFixture fixture;
        const auto& forms = Application().Forms();
        QCOMPARE(forms.size(), size_t(12));
        for (int i = 0; i < 12; ++i) {
            QCOMPARE(forms[i]->objectName(), QStringLiteral("Form%1").arg(i + 1));
            QVERIFY(!forms[i]->isVisible());
        }
        TForm1* form = fixture.Lesson->Form1;
        QCOMPARE(Application().MainForm(), form);
        // The window state is a set of flags, so the maximized bit is tested alone. It has to be
        // set before the first Show.
        QVERIFY(form->windowState() & Qt::WindowMaximized);
        QCOMPARE(form->Caption(), QStringLiteral("Меню"));
        form->Show();
        // isVisible() is true only when the parents are shown as well. The window therefore has to
        // be shown first, or the checks that panels and buttons are not visible would hold
        // whatever their own state was.
        QVERIFY(Find<QWidget>(form, "Panel1")->isVisible());
        QVERIFY(!Find<QWidget>(form, "Panel4")->isVisible());
        QVERIFY(!Find<QWidget>(form, "Panel3")->isVisible());
        for (const char* name : {"EffectButton1", "EffectButton2", "EffectButton3", "EffectButton4",
                                 "EffectButton5"}) {
            QVERIFY2(!Find<QWidget>(form, name)->isVisible(), name);
        }
    }

    void registrationWithEmptyFieldsWritesThreeEmptyLinesAndShowsTheMenu() {
        TLessonFixture fixture;
        TForm1* form = fixture.Lesson->Form1;
        form->Show();
        Click(Find<QWidget>(form, "EffectButton10"));
        QVERIFY(Find<QWidget>(form, "Panel4")->isVisible());
        Click(Find<QWidget>(form, "EffectButton11"));
        // Each of the three fields is written as its text followed by CR LF, so three empty fields
        // give six bytes. Empty fields are accepted without a message box.
        QCOMPARE(fixture.ReadFile("Test.txt"), QByteArray("\r\n\r\n\r\n"));
        QVERIFY(!Find<QWidget>(form, "Panel1")->isVisible());
        QVERIFY(Find<QWidget>(form, "EffectButton1")->isVisible());
        // Registration unlocks the introduction alone, so the button of the next stage stays
        // hidden while EffectButton6 and EffectButton7 appear with the menu.
        QVERIFY(!Find<QWidget>(form, "EffectButton2")->isVisible());
        QVERIFY(Find<QWidget>(form, "EffectButton6")->isVisible());
        QVERIFY(Find<QWidget>(form, "EffectButton7")->isVisible());
        QVERIFY(fixture.Boxes.empty());
    }

    void registrationStoresTheTextsInCodePage1251() {
        TLessonFixture fixture;
        TForm1* form = fixture.Lesson->Form1;
        form->Show();
        Click(Find<QWidget>(form, "EffectButton10"));
        testing::TypeText(Find<QLineEdit>(form, "Edit1"), QStringLiteral("Иванов"));
        testing::TypeText(Find<QLineEdit>(form, "Edit2"), QStringLiteral("Пётр"));
        testing::TypeText(Find<QLineEdit>(form, "Edit3"), QStringLiteral("ТК-51"));
        Click(Find<QWidget>(form, "EffectButton11"));
        // The expected bytes are spelled out so that the check does not depend on a converter.
        // Each Cyrillic letter takes one byte, for example "И" is C8, and "ё" is B8, apart from
        // the run of the other letters. A hex escape takes in all hex digits that follow, so
        // "\xCA-51" works because the minus sign ends it.
        QCOMPARE(fixture.ReadFile("Test.txt"),
                 QByteArray("\xC8\xE2\xE0\xED\xEE\xE2\r\n\xCF\xB8\xF2\xF0\r\n\xD2\xCA-51\r\n"));
    }

    // No lesson runs without its log: a registration whose log cannot be written shows the error
    // and leaves the student on the registration panel, the menu locked, to try again.
    void logThatCannotBeCreatedKeepsTheStudentOnTheRegistrationPanel() {
        TLessonFixture fixture;
        // A directory in the log's place makes its creation fail.
        QVERIFY(QDir().mkdir(fixture.Path("Test.txt")));
        TForm1* form = fixture.Lesson->Form1;
        form->Show();
        Click(Find<QWidget>(form, "EffectButton10"));
        testing::TypeText(Find<QLineEdit>(form, "Edit1"), QStringLiteral("Иванов"));
        Click(Find<QWidget>(form, "EffectButton11"));
        QCOMPARE(fixture.Boxes.size(), size_t(1));
        QCOMPARE(fixture.Boxes[0].Kind, TBoxKind::Error);
        QVERIFY2(fixture.Boxes[0].Text.contains("Test.txt"), qPrintable(fixture.Boxes[0].Text));
        QVERIFY(Find<QWidget>(form, "Panel1")->isVisible());
        QVERIFY(Find<QWidget>(form, "Panel4")->isVisible());
        QVERIFY(!Find<QWidget>(form, "EffectButton1")->isVisible());
        // The stage flag is checked besides the button, since a hidden button alone would not show
        // that the state was left untouched.
        QVERIFY(!fixture.Lesson->State.Unlocked[csIntro]);
        QCOMPARE(Find<QLineEdit>(form, "Edit1")->text(), QStringLiteral("Иванов"));

        // Removing the directory frees the name, and the second click then has to succeed with the
        // text still in Edit1, without typing it again.
        QVERIFY(QDir().rmdir(fixture.Path("Test.txt")));
        Click(Find<QWidget>(form, "EffectButton11"));
        // The fixture collects boxes over the whole test, so a count that is still one means the
        // second attempt raised none.
        QCOMPARE(fixture.Boxes.size(), size_t(1));
        QCOMPARE(fixture.ReadFile("Test.txt"), QByteArray("\xC8\xE2\xE0\xED\xEE\xE2\r\n\r\n\r\n"));
        QVERIFY(!Find<QWidget>(form, "Panel1")->isVisible());
        QVERIFY(Find<QWidget>(form, "EffectButton1")->isVisible());
    }

    // The log is written but its sitting record is not: the menu opens all the same, and the
    // student is told in an information box.
    void sittingRecordThatCannotBeWrittenIsToldAndTheLessonGoesOn() {
        TLessonFixture fixture;
        // The directory stands in the place of the sitting record only. Test.txt can still be
        // created, so the two writes are told apart.
        QVERIFY(QDir().mkdir(fixture.Path(QString::fromLatin1(SittingsFileName))));
        TForm1* form = fixture.Lesson->Form1;
        form->Show();
        Click(Find<QWidget>(form, "EffectButton10"));
        Click(Find<QWidget>(form, "EffectButton11"));
        QCOMPARE(fixture.ReadFile("Test.txt"), QByteArray("\r\n\r\n\r\n"));
        QVERIFY(!Find<QWidget>(form, "Panel1")->isVisible());
        QVERIFY(Find<QWidget>(form, "EffectButton1")->isVisible());
        QCOMPARE(fixture.Boxes.size(), size_t(1));
        // The kind separates this case from a failed log: here the box is Info and the menu opens,
        // there it is Error and the menu stays locked.
        QCOMPARE(fixture.Boxes[0].Kind, TBoxKind::Info);
        QVERIFY2(fixture.Boxes[0].Text.contains(QString::fromLatin1(SittingsFileName)),
                 qPrintable(fixture.Boxes[0].Text));
    }

    void helpPanelKeepsItsCaptionAndReopensInTheViewItWasClosedIn() {
        TLessonFixture fixture;
        TForm1* form = fixture.Lesson->Form1;
        form->Show();
        Click(Find<QWidget>(form, "EffectButton10"));
        Click(Find<QWidget>(form, "EffectButton11"));
        Click(Find<QWidget>(form, "EffectButton6"));
        QVERIFY(Find<QWidget>(form, "Panel3")->isVisible());
        QCOMPARE(form->Caption(), QStringLiteral("Помощь"));
        // Only the end of the path is compared because the directory before it depends on where
        // the test runs. CurrentFile() gives forward slashes.
        QVERIFY(Find<THtmlView>(form, "WebBrowser1")->CurrentFile().ends_with("/html/lit.htm"));
        QVERIFY(!Find<QWidget>(form, "Panel2")->isVisible());

        Click(Find<QWidget>(form, "EffectButton8"));  // Литература
        QVERIFY(Find<QWidget>(form, "Panel2")->isVisible());
        Click(Find<QWidget>(form, "EffectButton9"));  // Меню
        QVERIFY(!Find<QWidget>(form, "Panel3")->isVisible());
        // Closing the help panel does not put the caption back: the menu is on screen again and
        // the window still says "Помощь".
        QCOMPARE(form->Caption(), QStringLiteral("Помощь"));
        Click(Find<QWidget>(form, "EffectButton6"));
        QVERIFY(Find<QWidget>(form, "Panel3")->isVisible());
        // Panel2 was showing when the panel was closed, so it has to show again without another
        // click on EffectButton8.
        QVERIFY(Find<QWidget>(form, "Panel2")->isVisible());

        Click(Find<QWidget>(form, "EffectButton12"));  // О программе
        QVERIFY(!Find<QWidget>(form, "Panel2")->isVisible());
        QVERIFY(Find<QWidget>(form, "Label3DF6")->isVisible());
    }

    void introductionAlwaysOpensAtItsFirstPage() {
        TLessonFixture fixture;
        TForm1* form = fixture.Lesson->Form1;
        form->Show();
        Click(Find<QWidget>(form, "EffectButton10"));
        Click(Find<QWidget>(form, "EffectButton11"));
        // The window is first moved to another page. Without this step the check below could pass
        // on a page that had been loaded earlier, even if the menu button loaded nothing.
        fixture.Lesson->Form9->WebBrowser1->Navigate(ExePath("html\\Sertif.htm"));
        Click(Find<QWidget>(form, "EffectButton1"));
        QVERIFY(fixture.Lesson->Form9->isVisible());
        QVERIFY(fixture.Lesson->Form9->WebBrowser1->CurrentFile().ends_with("/html/Vved1.htm"));
    }

    // Every button of the main window has its two stored faces and fades between them when the
    // pointer comes and goes; start-up decodes every stored picture without an error box.
    void everyButtonFadesBetweenItsTwoStoredFaces() {
        TLessonFixture fixture;
        QVERIFY(fixture.Boxes.empty());
        TForm1* form = fixture.Lesson->Form1;
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        struct TFace {
            const char* Name;
            QSize Picture;
            int Interval;
        };
        // The order of the rows matters, because reveal() builds on the steps before it: the cover
        // button comes first, EffectButton11 needs the click on EffectButton10, and the help
        // buttons come after EffectButton6, whose click opens their panel.
        const TFace faces[] = {
            {"EffectButton10", {201, 81}, 300}, {"EffectButton11", {89, 33}, 300},
            {"EffectButton1", {170, 58}, 200},  {"EffectButton2", {170, 58}, 200},
            {"EffectButton3", {170, 58}, 200},  {"EffectButton4", {170, 58}, 200},
            {"EffectButton5", {170, 58}, 200},  {"EffectButton6", {49, 49}, 300},
            {"EffectButton7", {50, 50}, 300},   {"EffectButton8", {121, 33}, 300},
            {"EffectButton12", {137, 33}, 300}, {"EffectButton9", {89, 33}, 300},
        };
        // Bring every button into view in turn: the cover, the registration panel, the menu with
        // every stage unlocked, the help panel.
        auto reveal = [&](const char* name) {
            const QString n = QString::fromLatin1(name);
            if (n == "EffectButton11") Click(Find<QWidget>(form, "EffectButton10"));
            if (n == "EffectButton1") {
                Click(Find<QWidget>(form, "EffectButton11"));
                // csIntro is left out because registration has just unlocked it. The other four
                // stages are unlocked directly instead of being worked through.
                for (TCourseStage stage : {csTheory, csBench, csTask, csTest})
                    fixture.Lesson->State.Unlock(stage);
            }
            if (n == "EffectButton8") Click(Find<QWidget>(form, "EffectButton6"));
        };
        for (const TFace& face : faces) {
            reveal(face.Name);
            auto* button = Find<TEffectButton>(form, face.Name);
            QVERIFY2(button->isVisible(), face.Name);
            QVERIFY2(!button->accessibleName().isEmpty(), face.Name);
            QCOMPARE(button->Interval(), face.Interval);
            QCOMPARE(QSize(button->LeaveImage().Width(), button->LeaveImage().Height()),
                     face.Picture);
            QCOMPARE(QSize(button->EnterImage().Width(), button->EnterImage().Height()),
                     face.Picture);
            QVERIFY2(!(button->LeaveImage() == button->EnterImage()), face.Name);
            // The counter also holds frames from earlier painting, so only its growth over the two
            // pointer moves is compared.
            const int before = button->FramesDrawn();
            QTest::mouseMove(button, QPoint(3, 3));
            QCoreApplication::processEvents();
            QTest::mouseMove(form, QPoint(805, 598));
            QCoreApplication::processEvents();
            // One fade in and one fade out are expected, each with one frame more than the
            // interval because both ends count. An interval of 200 gives 2 * 201 = 402 frames, and
            // 300 gives 602. Both fades have to be finished when processEvents() returns.
            QCOMPARE(button->FramesDrawn() - before, 2 * (face.Interval + 1));
        }
        // The boxes are checked again at the end because faces are decoded when first needed, so a
        // bad picture may not show up until its button has been revealed.
        QVERIFY(fixture.Boxes.empty());
    }

    // At the first paint only the start button has decoded its faces; every other button of the
    // main window decodes them when it is first drawn or read, and a picture given to it before
    // that is kept.
    void hiddenButtonsDecodeTheirFacesWhenFirstNeeded() {
        TLessonFixture fixture;
        TForm1* form = fixture.Lesson->Form1;
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCoreApplication::processEvents();
        QVERIFY(!Find<TEffectButton>(form, "EffectButton10")->FacesPending());
        for (const char* name : {"EffectButton1", "EffectButton2", "EffectButton3", "EffectButton4",
                                 "EffectButton5", "EffectButton6", "EffectButton7", "EffectButton8",
                                 "EffectButton9", "EffectButton11", "EffectButton12"}) {
            QVERIFY2(Find<TEffectButton>(form, name)->FacesPending(), name);
        }

        // The done picture is set while the button's own faces are still pending. Reading the
        // images afterwards must fill in the stored leave face and leave the done picture in the
        // enter face.
        fixture.Lesson->State.MarkDone(csTheory);
        TEffectButton* theory = form->StageButton(csTheory);
        QCOMPARE(theory->EnterImage(), LoadPictureFile(WorkPath("\\Рисунки\\Button\\z2.3.bmp")).Image);
        QCOMPARE(theory->LeaveImage(), StoredPicture(":/ui/stage_theory_leave.bmp").Image);

        Click(Find<QWidget>(form, "EffectButton10"));
        QCoreApplication::processEvents();
        QVERIFY(!Find<TEffectButton>(form, "EffectButton11")->FacesPending());
        // The click brought up the registration panel only. The menu buttons have been neither
        // drawn nor read, so their faces are still pending.
        QVERIFY(Find<TEffectButton>(form, "EffectButton1")->FacesPending());
    }

    // The registration fields are laid out in the window's font once their panel is first shown.
    void registrationFieldsTakeTheWindowsFontWhenTheirPanelIsFirstShown() {
        TLessonFixture fixture;
        TForm1* form = fixture.Lesson->Form1;
        form->Show();
        const QFont windowFont = MakeFont("MS Sans Serif", 11);
        const char* fields[] = {"Edit1", "Edit2", "Edit3"};
        // The fonts have to differ at first. Otherwise the comparison after the click would prove
        // nothing about when the font is set.
        for (const char* name : fields) QVERIFY2(Find<QLineEdit>(form, name)->font() != windowFont, name);
        Click(Find<QWidget>(form, "EffectButton10"));
        for (const char* name : fields) QCOMPARE(Find<QLineEdit>(form, name)->font(), windowFont);
    }

    void markDoneLoadsTheDonePictureIntoTheEnterImageAndAMissingOneChangesNothing() {
        TLessonFixture fixture;
        TForm1* form = fixture.Lesson->Form1;
        auto& state = fixture.Lesson->State;
        TEffectButton* theory = form->StageButton(csTheory);
        const TBitmap leave = theory->LeaveImage();
        const TBitmap enterBefore = theory->EnterImage();

        state.MarkDone(csTheory);
        QVERIFY(state.Done[csTheory]);
        QCOMPARE(theory->LeaveImage(), leave);
        QVERIFY(!(theory->EnterImage() == enterBefore));
        const TBitmap done = theory->EnterImage();

        // The picture of the test stage is removed after theory was marked done, so the failure
        // below concerns one stage and theory's picture can serve as a control.
        QVERIFY(fixture.Remove(QStringLiteral("Рисунки/Button/Z5.3.bmp")));
        TEffectButton* test = form->StageButton(csTest);
        const TBitmap testEnter = test->EnterImage();
        // MarkDone is called directly here, so the exception reaches the test itself. When the
        // same failure comes from a click, it ends as an error box.
        QVERIFY_THROWS_EXCEPTION(std::exception, state.MarkDone(csTest));
        // The stage counts as done only if its picture could be loaded. A failed load leaves the
        // flag and the button's picture as they were.
        QVERIFY(!state.Done[csTest]);
        QCOMPARE(test->EnterImage(), testEnter);
        QCOMPARE(theory->EnterImage(), done);
    }
};

// QApplication has to exist before any widget is created. The arguments are passed on to qExec, so
// a single test can be named on the command line, and its result, the number of failed tests,
// becomes the exit code.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Application();
    TUnit1Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "unit1_qtest.moc"
