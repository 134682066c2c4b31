// The chassis box of the task shows both lines of its caption, the second one ("3U84TE", the
// chassis type the section quiz asks for) clear of the entry and the unit label in the box.
#include <QtTest>

#include "lesson_fixture.h"
#include "platform/colours.h"
#include "platform/text/text_fit.h"
#include "task/Unit5.h"

using namespace ortex;
using namespace ortex::testing;

class TUnit5ChassisCaptionTest : public QObject {
    Q_OBJECT

private slots:
    // The box drawn with its first line only and with both: what the second line adds is the
    // whole of its ink.
    void bothCaptionLinesShow() {
        TLessonFixture lesson;
        TForm5* task = lesson.Lesson->Form5;
        task->Show();
        QGroupBox* box = task->GroupBox4;
        QCOMPARE(box->title(), QStringLiteral("Евроконструкив\n3U84TE"));
        const QImage both = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        box->setTitle(QStringLiteral("Евроконструкив"));
        const QImage first = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int shown = DifferingPixels(first, both);
        const int whole = InkOf(QStringLiteral("3U84TE"), box->font(), clr::Navy(), clr::Menu());
        QVERIFY2(whole > 50, qPrintable(QString::number(whole)));
        QVERIFY2(shown >= whole * 9 / 10,
                 qPrintable(QStringLiteral("%1 of %2 ink pixels").arg(shown).arg(whole)));
    }
};

QTEST_MAIN(TUnit5ChassisCaptionTest)
#include "unit5_chassis_caption_qtest.moc"
