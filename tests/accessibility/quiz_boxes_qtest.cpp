// A quiz worked through the accessibility layer: the screen reader's toggle clicks a box as the
// mouse does, so "Ответ" follows the ticked boxes and a box with a third state passes through it.
#include <QAccessible>
#include <QApplication>
#include <QtTest>

#include "lesson_fixture.h"
#include "platform/accessibility.h"
#include "platform/application.h"
#include "shell/Unit1.h"
#include "theory/Unit10.h"

using namespace ortex;
using ortex::testing::TLessonFixture;

namespace {

void Toggle(QWidget* box) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
    QVERIFY(iface != nullptr && iface->actionInterface() != nullptr);
    QVERIFY(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCoreApplication::processEvents();
}

}  // namespace

class TQuizBoxesTest : public QObject {
    Q_OBJECT

private slots:
    void toggleClicksTheBoxAsTheMouseDoes() {
        TLessonFixture fixture;
        TForm10* quiz = fixture.Lesson->Form10;
        fixture.Lesson->Form1->Show();
        quiz->BringToFront();
        // Active, with its refresh run: only a click refreshes it again.
        QVERIFY(QTest::qWaitForWindowActive(quiz));
        QCoreApplication::processEvents();
        QVERIFY(!quiz->EffectButton1->isEnabled());
        QCheckBox* plain = quiz->CheckBox(16);
        Toggle(plain);
        QCOMPARE(plain->checkState(), Qt::Checked);
        QVERIFY(QAccessible::queryAccessibleInterface(plain)->state().checked);
        QVERIFY(quiz->EffectButton1->isEnabled());

        // The box with a third state: grayed first, then ticked, as the mouse finds them.
        QCheckBox* grayed = quiz->CheckBox(19);
        QVERIFY(grayed->isTristate());
        Toggle(grayed);
        QCOMPARE(grayed->checkState(), Qt::PartiallyChecked);
        QVERIFY(QAccessible::queryAccessibleInterface(grayed)->state().checkStateMixed);
        Toggle(grayed);
        QCOMPARE(grayed->checkState(), Qt::Checked);
        QCOMPARE(QAccessible::queryAccessibleInterface(grayed)->text(QAccessible::Name), grayed->text());
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Application();
    InstallAccessibility();
    TQuizBoxesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "quiz_boxes_qtest.moc"
