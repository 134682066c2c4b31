// The buttons of every window decode their stored faces when they are first drawn, faded or read,
// not when their window is built: windows nobody has opened yet cost no decoding at start-up.
#include <QApplication>
#include <QtTest>

#include "../../lesson_fixture.h"
#include "platform/application.h"
#include "platform/form.h"
#include "platform/picture.h"
#include "shell/Unit1.h"
#include "theory/Unit2.h"
#include "widgets/eff_button.h"

using namespace ortex;
using namespace ortex::testing;

class TDeferredFacesTest : public QObject {
    Q_OBJECT
private slots:
    void buttonsOfWindowsNotShownYetHoldNoDecodedFaces() {
        TLessonFixture fixture;
        int buttons = 0;
        for (TForm* form : Application().Forms()) {
            if (form == fixture.Lesson->Form1) continue;
            for (TEffectButton* button : form->findChildren<TEffectButton*>()) {
                ++buttons;
                QVERIFY2(button->FacesPending(),
                         qPrintable(form->objectName() + "." + button->objectName()));
            }
        }
        QVERIFY(buttons > 0);
        QVERIFY(fixture.Boxes.empty());
    }

    // Showing a window decodes the faces of the buttons it draws; its hidden buttons wait, and
    // reading a face decodes it as the stored picture.
    void showingAWindowDecodesTheFacesItDraws() {
        TLessonFixture fixture;
        TForm2* form = fixture.Lesson->Form2;
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCoreApplication::processEvents();
        int shown = 0;
        int hidden = 0;
        for (TEffectButton* button : form->findChildren<TEffectButton*>()) {
            const bool drawn = button->isVisible();
            (drawn ? shown : hidden) += 1;
            QVERIFY2(button->FacesPending() != drawn, qPrintable(button->objectName()));
        }
        QVERIFY(shown > 0 && hidden > 0);

        TEffectButton* back = Find<TEffectButton>(form, "EffectButton2");
        QVERIFY(back->FacesPending());
        QVERIFY(!back->LeaveImage().Empty());
        QVERIFY(!back->FacesPending());
        QVERIFY(!back->EnterImage().Empty());
        QVERIFY(fixture.Boxes.empty());
    }
};

QTEST_MAIN(TDeferredFacesTest)
#include "deferred_faces_qtest.moc"
