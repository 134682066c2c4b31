// A fade that is running when the program starts to end skips its remaining blends and draws its
// final picture at once (its own program, since the end of the program cannot be undone).
#include <QTimer>
#include <QtTest>

#include "platform/application.h"
#include "widgets/eff_button.h"

using namespace ortex;

class TEffectButtonExitTest : public QObject {
    Q_OBJECT
private slots:
    void endingTheProgramCutsTheFadeShort() {
        QWidget window;
        window.resize(100, 50);
        auto* button = new TEffectButton(&window);
        button->setGeometry(10, 10, 30, 20);
        button->SetLeaveImage(TBitmap(30, 20));
        button->SetEnterImage(TBitmap(30, 20));
        button->SetInterval(300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseMove(&window, QPoint(90, 45));

        int framesWhenEnding = -1;
        QTimer ending;
        ending.setInterval(0);
        connect(&ending, &QTimer::timeout, &window, [&] {
            if (framesWhenEnding >= 0 || button->FramesDrawn() < 10) return;
            framesWhenEnding = button->FramesDrawn();
            Application().Terminate();
        });
        ending.start();
        QTest::mouseMove(button, QPoint(5, 5));
        QCoreApplication::processEvents();
        QVERIFY(framesWhenEnding >= 10);
        QCOMPARE(button->FramesDrawn(), framesWhenEnding + 1);
        // Once the program ends, no further fades start.
        QTest::mouseMove(&window, QPoint(90, 45));
        QCoreApplication::processEvents();
        QCOMPARE(button->FramesDrawn(), framesWhenEnding + 1);
    }
};

QTEST_MAIN(TEffectButtonExitTest)
#include "eff_button_exit_qtest.moc"
