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

    // The second line stands with the first and clear of "шт." beneath it, so that the two do not
    // read as one: at least an empty row between the first line's ink and the second's, and a
    // third of a line between the second's and the ink of "шт.".
    void secondCaptionLineKeepsClearOfTheUnitLabel() {
        TLessonFixture lesson;
        TForm5* task = lesson.Lesson->Form5;
        task->Show();
        QGroupBox* box = task->GroupBox4;
        const QImage both = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        box->setTitle(QStringLiteral("Евроконструкив"));
        const QImage first = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor face = clr::Menu();
        const auto ink = [&](QRgb pixel) {
            const QColor colour(pixel);
            return std::abs(colour.red() - face.red()) + std::abs(colour.green() - face.green()) +
                       std::abs(colour.blue() - face.blue()) >
                   90;
        };
        // The second line is what the first-line box lacks; the unit label is the ink inside its
        // rectangle with the first line only, and the first line the ink above the entry, inside
        // the frame's sides.
        int secondTop = box->height(), secondBottom = -1, unitTop = box->height(), firstBottom = -1;
        const QRect unit = task->Label5->geometry();
        const QRect above(2, 0, box->width() - 4, task->Edit1->y());
        for (int y = 0; y < box->height(); ++y) {
            for (int x = 0; x < box->width(); ++x) {
                if (both.pixel(x, y) != first.pixel(x, y) && ink(both.pixel(x, y))) {
                    secondTop = std::min(secondTop, y);
                    secondBottom = std::max(secondBottom, y);
                }
                if (unit.contains(x, y) && ink(first.pixel(x, y))) unitTop = std::min(unitTop, y);
                if (above.contains(x, y) && ink(first.pixel(x, y))) firstBottom = std::max(firstBottom, y);
            }
        }
        QVERIFY(secondBottom >= 0 && firstBottom >= 0 && unitTop < box->height());
        const QString rows = QStringLiteral("first line to row %1, second %2 to %3, \"шт.\" from %4")
                                 .arg(firstBottom)
                                 .arg(secondTop)
                                 .arg(secondBottom)
                                 .arg(unitTop);
        QVERIFY2(secondTop - firstBottom > 1, qPrintable(rows));
        QVERIFY2(unitTop - secondBottom > QFontMetrics(box->font()).lineSpacing() / 3, qPrintable(rows));
    }
};

QTEST_MAIN(TUnit5ChassisCaptionTest)
#include "unit5_chassis_caption_qtest.moc"
