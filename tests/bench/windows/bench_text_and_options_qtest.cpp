// The bench shows every reading whole, and the options of its dialogs answer a click anywhere in
// their rectangles.
#include <QtTest>

#include "bench/response_bench.h"
#include "bench_fixture.h"
#include "platform/text/text_fit.h"

using namespace ortex;
using namespace ortex::testing;

class TBenchTextAndOptionsTest : public QObject {
    Q_OBJECT

private slots:
    // The meter and the generator size themselves to what they show, at every frequency; the
    // long readings ("-13,7 Дб", "4000 Гц") were cut to their design width before.
    void everyReadingShowsWhole() {
        TBenchFixture f;
        QStringList cut;
        QStringList shown;
        f.RunVisit([&] {
            f.WorkThrough(QStringLiteral("50 Гц"));
            for (const TResponseEntry& entry : TResponseBench::ResponseTable()) {
                Pick(f.Bench->ComboBox1, QString::fromUtf8(entry.Frequency));
                shown << f.Bench->Label1->text();
                cut << CutOffLabels(f.Bench);
            }
            f.Bench->Close();
        });
        QVERIFY(!f.WatchdogFired);
        QVERIFY2(!shown.contains(QString()), qPrintable(shown.join(", ")));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join("\n")));
    }

    // A click at the far end of an option's row, or on its bottom edge, picks it, as a click
    // anywhere in the option does.
    void optionTakesAClickAnywhereInItsRectangle_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("where");
        for (const char* where : {"far end", "bottom edge"}) {
            for (const char* option : {"RadioButton1", "RadioButton2"})
                QTest::addRow("Form7 %s, %s", option, where) << "Form7" << option << where;
            for (const char* option : {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4"})
                QTest::addRow("Form6 %s, %s", option, where) << "Form6" << option << where;
        }
    }

    void optionTakesAClickAnywhereInItsRectangle() {
        QFETCH(QString, dialog);
        QFETCH(QString, option);
        QFETCH(QString, where);
        TBenchFixture f;
        TForm* window = dialog == "Form7" ? static_cast<TForm*>(f.Loop) : f.Level;
        window->Show();
        auto* button = Find<QRadioButton>(window, option);
        const QRect area = button->rect();
        const QPoint at = where == "far end" ? QPoint(area.right() - 1, area.center().y())
                                             : QPoint(area.center().x(), area.bottom());
        QTest::mouseClick(button, Qt::LeftButton, {}, at);
        QVERIFY(button->isChecked());
    }
};

QTEST_MAIN(TBenchTextAndOptionsTest)
#include "bench_text_and_options_qtest.moc"
