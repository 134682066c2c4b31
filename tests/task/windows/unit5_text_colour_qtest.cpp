// Every text of the task window, captions, labels, the loads drawn and the counts typed, is navy,
// as designed.
#include <QtTest>

#include "lesson_fixture.h"
#include "platform/colours.h"
#include "platform/controls.h"
#include "task/Unit5.h"

using namespace ortex;
using namespace ortex::testing;

// Shows the task form of a fresh lesson and compares the palettes of its labels, group boxes and
// edits with the designed colours, without looking at drawn pixels.
class TUnit5TextColourTest : public QObject {
    Q_OBJECT

private slots:
    void everyTextIsNavy() {
        TLessonFixture lesson;
        TForm5* task = lesson.Lesson->Form5;
        task->Show();
        QList<QWidget*> texts;
        for (TLabel* label : task->findChildren<TLabel*>()) texts.append(label);
        for (QGroupBox* box : task->findChildren<QGroupBox*>()) texts.append(box);
        QVERIFY(texts.size() >= 24);
        // The minimum count above keeps this loop from passing on too few widgets.
        for (QWidget* text : texts) {
            // A mismatch ends the test here, so the message names only the first wrong widget.
            QVERIFY2(text->palette().color(QPalette::WindowText) == clr::Navy(), qPrintable(text->objectName()));
        }
        // Edits draw typed text in the Text role over Base, not in WindowText, hence their own
        // loop.
        for (TEdit* entry : task->findChildren<TEdit*>()) {
            QVERIFY2(entry->palette().color(QPalette::Text) == clr::Navy(), qPrintable(entry->objectName()));
            QCOMPARE(entry->palette().color(QPalette::Base), clr::White());
        }
    }
};

QTEST_MAIN(TUnit5TextColourTest)
#include "unit5_text_colour_qtest.moc"
