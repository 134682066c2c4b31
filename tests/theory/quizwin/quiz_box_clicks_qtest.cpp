// Every box of the three quiz windows takes a click anywhere in its rectangle, also at its far end
// and on its top and bottom rows.
#include <QtTest>

#include "lesson_fixture.h"
#include "theory/Unit10.h"
#include "theory/Unit11.h"
#include "theory/Unit12.h"

using namespace ortex;
using ortex::testing::TLessonFixture;

// One test walks all three quizzes and collects each miss in a list, so a single run names every
// box and point that failed instead of stopping at the first.
class TQuizBoxClicksTest : public QObject {
    Q_OBJECT

private slots:
    void everyBoxTakesAClickAnywhereInItsRectangle() {
        TLessonFixture lesson;
        QStringList missed;
        // The casts give the braced list one element type, which the loop needs.
        for (TQuizForm* quiz :
             {static_cast<TQuizForm*>(lesson.Lesson->Form10), static_cast<TQuizForm*>(lesson.Lesson->Form11),
              static_cast<TQuizForm*>(lesson.Lesson->Form12)}) {
            quiz->Show();
            for (int number = 1; number <= 30; ++number) {
                QCheckBox* box = quiz->CheckBox(number);
                const QRect area = box->rect();
                // QRect's right() and bottom() are the last pixels inside: a box 100 wide is
                // clicked at x = 99.
                for (const QPoint at :
                     {QPoint(area.right(), area.center().y()), QPoint(area.center().x(), area.top()),
                      QPoint(area.center().x(), area.bottom())}) {
                    // Compared with the state before the click, not with a fixed one, because the
                    // clicks follow one another and a box with a grayed state passes through
                    // three.
                    const Qt::CheckState before = box->checkState();
                    QTest::mouseClick(box, Qt::LeftButton, {}, at);
                    if (box->checkState() == before)
                        missed << QStringLiteral("%1 %2 \"%3\" at %4, %5")
                                      .arg(quiz->objectName(), box->objectName(), box->text())
                                      .arg(at.x())
                                      .arg(at.y());
                }
            }
            quiz->Hide();
        }
        QVERIFY2(missed.isEmpty(), qPrintable(missed.join("\n")));
    }
};

QTEST_MAIN(TQuizBoxClicksTest)
#include "quiz_box_clicks_qtest.moc"
