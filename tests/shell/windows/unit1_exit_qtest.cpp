// The main window's exit icon ends the program, and the cover hides it before registration.
#include <QApplication>
#include <QtTest>

#include "lesson_fixture.h"
#include "platform/application.h"
#include "shell/Unit1.h"

using namespace ortex;
using ortex::testing::TLessonFixture;

class TUnit1ExitTest : public QObject {
    Q_OBJECT

private slots:
    void exitIconClosesTheMainWindowAndEndsTheProgram() {
        TLessonFixture fixture;
        TForm1* form = fixture.Lesson->Form1;
        form->Show();
        auto* exitIcon = form->findChild<QWidget*>("EffectButton7");
        QVERIFY(exitIcon != nullptr);
        // Before registration the cover lies over the exit icon.
        QVERIFY(form->findChild<QWidget*>("Panel1")->geometry().contains(exitIcon->geometry()));
        QTest::mouseClick(form->findChild<QWidget*>("EffectButton10"), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(form->findChild<QWidget*>("EffectButton11"), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!Application().Terminated());
        QTest::mouseClick(exitIcon, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(Application().Terminated());
        QVERIFY(!form->isVisible());
        QCOMPARE(form->CloseCount(), 1);
        QVERIFY(fixture.Boxes.empty());
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Application();
    TUnit1ExitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "unit1_exit_qtest.moc"
