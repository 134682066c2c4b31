// The test window driven with real clicks: what a question puts on screen, the bar and its ticks,
// and leaving in the middle of a pass.
#include <QApplication>
#include <QtTest>

#include "pass_fixture.h"
#include "platform/application.h"

using namespace ortex;
using namespace ortex::testing;

namespace {

// The texts and states of the test window at one moment.
struct TScreen {
    QString Caption;
    QString Question;
    QStringList Options;
    QList<bool> Checked;
    // Starts at -1, so a snapshot that was never taken fails the later comparison with an empty
    // bar, 0.
    int Bar = -1;
    int Position = 0;
};

// Copies the values out, so a snapshot taken inside a pass can still be compared after the window
// has closed and reset itself.
TScreen Screen(TForm3* form) {
    TScreen screen;
    screen.Caption = form->GroupBox1->title();
    screen.Question = form->Memo1->toPlainText();
    for (QRadioButton* button : {form->RadioButton1, form->RadioButton2, form->RadioButton3}) {
        screen.Options << button->text();
        screen.Checked << button->isChecked();
    }
    screen.Bar = form->ProgressBar1->value();
    screen.Position = form->Test().CurrentQuestion();
    return screen;
}

// What the bank holds at the given place of the pass on screen, shown unanswered with an empty bar.
TScreen Expected(TForm3* form, int position, int bar = 0) {
    // Places count from 1 and QuestionOrder() is indexed from 0, so place 1 reads element 0. The
    // entry found there is the question's number in the bank. The order is read live, so call this
    // while the pass in question is on screen.
    const TTestItem& item = form->Bank().Item(form->Test().QuestionOrder()[position - 1]);
    TScreen screen;
    screen.Caption = QString::number(position);
    screen.Question = QString::fromStdString(item.Question);
    for (const std::string& option : item.Options) screen.Options << QString::fromStdString(option);
    screen.Checked = {false, false, false};
    screen.Bar = bar;
    screen.Position = position;
    return screen;
}

}  // namespace

// The tests gather values inside the RunPass lambda and check them after it returns. A failing
// QCOMPARE or QVERIFY only returns from the function it stands in, so inside the lambda it would
// skip the click that leaves the window. PassStuck is checked first, before the gathered values
// are relied on.
class TUnit3Test : public QObject {
    Q_OBJECT

private slots:
    void questionsBarAndTicksOnScreen() {
        TPassFixture f;
        TForm3* form = f.Test;
        QList<TScreen> seen, expected;
        QList<bool> exclusive;
        f.RunPass([&] {
            seen << Screen(form);
            expected << Expected(form, 1);
            // Calling the tick handler directly spares the wait for the timer. Each tick adds 5 to
            // the bar: nineteen give 95, with the first question still on screen.
            for (int tick = 0; tick < 19; ++tick) form->Timer1Timer();
            seen << Screen(form);
            expected << Expected(form, 1, 95);
            form->Timer1Timer();  // the twentieth tick gives the question up
            seen << Screen(form);
            expected << Expected(form, 2);

            // One checked option at a time; "Готово" clears the choice and the bar.
            ClickOption(form->RadioButton1);
            ClickOption(form->RadioButton3);
            exclusive << form->RadioButton1->isChecked() << form->RadioButton3->isChecked();
            // Three ticks move the bar off zero, so the empty bar expected on question 3 shows a
            // real reset.
            for (int tick = 0; tick < 3; ++tick) form->Timer1Timer();
            Click(form->EffectButton1);
            seen << Screen(form);
            expected << Expected(form, 3);
            Click(form->EffectButton2);
        });
        QVERIFY(!f.PassStuck);
        QCOMPARE(exclusive, QList<bool>({false, true}));
        QCOMPARE(seen.size(), expected.size());
        for (qsizetype i = 0; i < seen.size(); ++i) {
            QCOMPARE(seen[i].Caption, expected[i].Caption);
            QCOMPARE(seen[i].Question, expected[i].Question);
            QCOMPARE(seen[i].Options, expected[i].Options);
            QCOMPARE(seen[i].Checked, expected[i].Checked);
            QCOMPARE(seen[i].Bar, expected[i].Bar);
            QCOMPARE(seen[i].Position, expected[i].Position);
        }
        QCOMPARE(form->Caption(), QStringLiteral("Защита"));
    }

    // The question is there to read: a click and keys leave its text as it is, and no text cursor
    // appears in it.
    void theQuestionFieldTakesNoTextAndShowsNoCursor() {
        TPassFixture f;
        TForm3* form = f.Test;
        QString question, afterTyping;
        QImage before, clicked;
        f.RunPass([&] {
            question = form->Memo1->toPlainText();
            // Mouse clicks go to the field's viewport, keys to the field itself. A text cursor
            // brought up by the click would show as a difference between the two grabs.
            before = form->Memo1->viewport()->grab().toImage();
            QTest::mouseClick(form->Memo1->viewport(), Qt::LeftButton, {}, QPoint(4, 8));
            clicked = form->Memo1->viewport()->grab().toImage();
            QTest::keyClicks(form->Memo1, QStringLiteral("abc"));
            // Three letters and one Backspace do not cancel out: a field that took them all would
            // end two letters longer.
            QTest::keyClick(form->Memo1, Qt::Key_Backspace);
            afterTyping = form->Memo1->toPlainText();
            Click(form->EffectButton2);
        });
        QVERIFY(!f.PassStuck);
        QVERIFY(!question.isEmpty());
        QVERIFY(clicked == before);
        QCOMPARE(afterTyping, question);
    }

    void leavingInTheMiddleOfAPassShowsNoResultAndTheNextPassStartsAfresh_data() {
        QTest::addColumn<bool>("byCloseBox");
        QTest::newRow("Меню") << false;
        QTest::newRow("close box") << true;
    }

    void leavingInTheMiddleOfAPassShowsNoResultAndTheNextPassStartsAfresh() {
        QFETCH(bool, byCloseBox);
        TPassFixture f;
        TForm3* form = f.Test;
        const QByteArray log = f.Lesson.ReadFile("Test.txt");
        int countAtLeaving = -1;
        f.RunPass([&] {
            // Only the third answer (i = 2) is wrong, which makes 5 right of 6. The ticks after it
            // leave the bar part full, so the zero checked later is a reset too.
            for (int i = 0; i < 6; ++i) f.Answer(i != 2);
            for (int tick = 0; tick < 4; ++tick) form->Timer1Timer();
            // Read before leaving, since the count is back at 0 once the window has closed.
            countAtLeaving = form->CorrectCount();
            if (byCloseBox)
                CloseBox(form);
            else
                Click(form->EffectButton2);
        });
        QVERIFY(!f.PassStuck);
        QCOMPARE(countAtLeaving, 5);
        QVERIFY(!form->isVisible());
        QCOMPARE(form->CloseCount(), 1);
        QCOMPARE(f.Result->CloseCount(), 0);
        QCOMPARE(form->CorrectCount(), 0);
        QCOMPARE(form->Test().CurrentQuestion(), 1);
        QCOMPARE(form->ProgressBar1->value(), 0);
        QVERIFY(!form->Timer1->Enabled());
        QCOMPARE(f.State().TestAttempts, uint8_t(1));
        QVERIFY(!f.State().Done[csTest]);
        // Activation may arrive only through the event loop, so this check is retried until it
        // holds or times out.
        QTRY_COMPARE(Application().ActiveForm(), static_cast<TForm*>(f.Main));
        QCOMPARE(f.Lesson.ReadFile("Test.txt"), log);
        QVERIFY(f.Lesson.Boxes.empty());

        TScreen reopened, expected;
        bool timerRunning = false;
        f.RunPass([&] {
            reopened = Screen(form);
            // Worked out inside the second pass, because it has a question order of its own.
            expected = Expected(form, 1);
            timerRunning = form->Timer1->Enabled();
            Click(form->EffectButton2);
        });
        QCOMPARE(reopened.Caption, QStringLiteral("1"));
        QCOMPARE(reopened.Question, expected.Question);
        QCOMPARE(reopened.Options, expected.Options);
        QCOMPARE(reopened.Checked, expected.Checked);
        QCOMPARE(reopened.Bar, 0);
        QVERIFY(timerRunning);
        QCOMPARE(f.State().TestAttempts, uint8_t(2));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Called once the QApplication exists and before the first test runs, a step QTEST_MAIN has no
    // place for.
    Application();
    TUnit3Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "unit3_qtest.moc"
