// The test window's option buttons keep their designed rows whatever their texts, and take a click
// anywhere in them; no question or option of the bank is cut off.
#include <QAbstractTextDocumentLayout>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QtTest>

#include "pass_fixture.h"

using namespace ortex;
using namespace ortex::testing;

class TUnit3OptionsTest : public QObject {
    Q_OBJECT

private slots:
    // A click at the far end of a row, or on its bottom or top edge, picks the option, however
    // short its text ("да" was picked only on its own 43 x 23 pixels).
    void optionRowsKeepTheirGeometryAndTakeClicksAnywhere() {
        TPassFixture f;
        QStringList failures;
        f.RunPass([&] {
            const struct {
                QRadioButton* Button;
                QRect Geometry;
            } rows[] = {{f.Test->RadioButton1, {40, 176, 545, 33}},
                        {f.Test->RadioButton2, {40, 216, 537, 33}},
                        {f.Test->RadioButton3, {40, 256, 553, 33}}};
            for (const auto& row : rows) {
                const QString name = row.Button->objectName();
                if (row.Button->geometry() != row.Geometry)
                    failures << name + " geometry " + QString::number(row.Button->width()) + "x" +
                                    QString::number(row.Button->height());
                const QRect area = row.Button->rect();
                for (const QPoint at :
                     {QPoint(area.right() - 1, area.center().y()), QPoint(area.center().x(), area.bottom()),
                      QPoint(area.right() - 1, area.top())}) {
                    for (const auto& other : rows) other.Button->setAutoExclusive(false);
                    for (const auto& other : rows) other.Button->setChecked(false);
                    for (const auto& other : rows) other.Button->setAutoExclusive(true);
                    QTest::mouseClick(row.Button, Qt::LeftButton, {}, at);
                    if (!row.Button->isChecked())
                        failures << QStringLiteral("%1 \"%2\" not picked at %3, %4")
                                        .arg(name, row.Button->text())
                                        .arg(at.x())
                                        .arg(at.y());
                }
            }
            f.Test->Close();
        });
        QVERIFY(!f.PassStuck);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("\n")));
    }

    // Every question fits the question field and every option its row, in the window's fonts.
    void everyQuestionAndOptionOfTheBankFits() {
        TPassFixture f;
        const TForm3* window = f.Test;
        QStyleOptionButton option;
        option.initFrom(window->RadioButton1);
        const int indicator =
            window->style()
                ->subElementRect(QStyle::SE_RadioButtonContents, &option, window->RadioButton1)
                .left();
        const QFontMetrics optionMetrics(window->RadioButton1->font());
        const int narrowestRow = 537;
        QTextDocument question;
        question.setDefaultFont(window->Memo1->font());
        question.setDocumentMargin(window->Memo1->document()->documentMargin());
        // The field's inside, within its frame; it has no scroll bars to reach more.
        const QSize field = window->Memo1->contentsRect().size();
        question.setTextWidth(field.width());
        QStringList cut;
        for (int number = 1; number <= TTestBank::Count; ++number) {
            const TTestItem& item = window->Bank().Item(number);
            question.setPlainText(QString::fromStdString(item.Question));
            if (question.size().height() > field.height())
                cut << QStringLiteral("question %1 needs %2 rows of pixels")
                           .arg(number)
                           .arg(question.size().height());
            for (const std::string& text : item.Options) {
                const int needs = indicator + optionMetrics.horizontalAdvance(QString::fromStdString(text));
                if (needs > narrowestRow)
                    cut << QStringLiteral("question %1 option \"%2\" needs %3")
                               .arg(number)
                               .arg(QString::fromStdString(text))
                               .arg(needs);
            }
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join("\n")));
    }
};

QTEST_MAIN(TUnit3OptionsTest)
#include "unit3_options_qtest.moc"
