// The result dialog driven with real clicks inside a pass: the way out through "Меню" or the close
// box and the done mark it decides, the one write of the results and a write that fails.
#include <QApplication>
#include <QtTest>

#include "pass_fixture.h"
#include "platform/application.h"
#include "platform/controls.h"

using namespace ortex;
using namespace ortex::testing;

namespace {

// What the result dialog and the test window showed while the dialog was open, and right after
// it had closed.
struct TSeen {
    // The defaults are the opposite of what a finished pass must give: empty strings, true where
    // false is expected and the reverse. If the callback inside the dialog never runs, the checks
    // after the pass fail instead of passing on untouched values.
    QString Caption;
    QString Right;
    QString Wrong;
    QString Views;
    bool CountsWhole = false;  // each count's label as large as its text
    bool TestWindowEnabled = true;
    bool TimerRunning = true;
    bool TestWindowOpenAfterDialog = false;
    // No real count is -1, so even the row that expects 0 right answers cannot pass unless the
    // count was read.
    int CountAfterDialog = -1;
};

// CloseBoxInConfirmView first presses EffectButton3 to switch the view, then closes the dialog
// from there.
enum class TWayOut { Menu, CloseBox, CloseBoxInConfirmView };

}  // namespace

// Each slot builds its own fixture, so the log, the shown boxes, the attempts and the done marks
// never carry over from one slot to another. Two passes that must share state have to run on one
// fixture.
class TUnit8Test : public QObject {
    Q_OBJECT

private slots:
    // The background picture reaches every edge of the dialog: its last column and its last row
    // show the picture's own pixels, not the window colour beside or beneath it.
    void theBackgroundPictureFillsTheDialogToItsEdges() {
        // No pass is needed here: the dialog is shown directly with Show(), outside a modal loop,
        // so the slot goes on at once and can grab it.
        TLessonFixture lesson;
        TForm8* dialog = lesson.Lesson->Form8;
        dialog->Show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // The fixed format has no alpha, so each pixel reads back as opaque and can equal a QColor
        // built from three channels.
        const QImage shot = dialog->grab().toImage().convertToFormat(QImage::Format_RGB888);
        const TPicture back = StoredPicture(QStringLiteral(":/ui/result_back.jpg"));
        const auto same = [&](int x, int y) {
            // The picture's rows hold three bytes a pixel in the order blue, green, red: pixel x =
            // 10 starts at byte 30 and its red is byte 32. The dialog's coordinates are used
            // unchanged, so the picture has to be drawn unscaled from the top left corner.
            const uint8_t* bgr = back.Image.ScanLine(y) + 3 * x;
            return shot.pixelColor(x, y) == QColor(bgr[2], bgr[1], bgr[0]);
        };
        // The first pixel that differs ends the slot, and the message is its row; in the loop
        // below it is the column.
        for (int y = 0; y < shot.height(); ++y)
            QVERIFY2(same(shot.width() - 1, y), qPrintable(QString::number(y)));
        for (int x = 0; x < shot.width(); ++x)
            QVERIFY2(same(x, shot.height() - 1), qPrintable(QString::number(x)));
    }

    // The counts shown at the dialog's creation wait, unpolished and unmeasured, until the
    // dialog settles (Qt's show() of a control in a hidden window would polish it and size a
    // label to its text at once), and are as large as their text when the dialog opens.
    void theCountsAreMeasuredWhenTheDialogSettles() {
        TLessonFixture lesson;
        TForm8* dialog = lesson.Lesson->Form8;
        QVERIFY(!dialog->FontsSettled());
        for (TLabel* count : {dialog->Label1, dialog->Label2}) {
            QVERIFY(!count->isHidden());
            QVERIFY(!count->testAttribute(Qt::WA_WState_Polished));
            // A size that differs from the hint shows that the label has not been fitted to its
            // text yet. The same labels are checked again after Show().
            QVERIFY(count->size() != count->sizeHint());
        }
        dialog->Show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        for (TLabel* count : {dialog->Label1, dialog->Label2}) {
            QVERIFY(count->isVisible());
            // The font is read only now, after the dialog has settled, so the expected size comes
            // from the font the label is really drawn with.
            QCOMPARE(count->size(), QFontMetrics(count->font()).size(0, count->text()));
        }
        dialog->Close();
    }

    // The band of quotes along the top shows whole quotes: none runs into the dialog's right
    // edge, where its letters (bright green or red on the dark band) would be cut off.
    void theQuoteBandEndsInWholeQuotes() {
        TLessonFixture lesson;
        TForm8* dialog = lesson.Lesson->Form8;
        dialog->Show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        const QImage shot = dialog->grab().toImage().convertToFormat(QImage::Format_RGB888);
        // The maximum is kept, not an average, so one bright pixel in the last eight columns is
        // enough to fail. Brightness is the sum of the three channels, 0 to 765: a grey of 100
        // gives 300 and passes, a grey of 120 gives 360 and does not.
        int brightest = 0;
        for (int y = 8; y < 31; ++y) {
            for (int x = shot.width() - 8; x < shot.width(); ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                brightest = std::max(brightest, pixel.red() + pixel.green() + pixel.blue());
            }
        }
        QVERIFY2(brightest < 330, qPrintable(QString::number(brightest)));
    }

    // Qt Test runs this before the slot of the same name and calls that slot once for each row.
    // The column right is the whole score: rightOf14, plus one only when the last question ends as
    // Right.
    void leavingTheDialogReadsTheScoreBeforeTheTestWindowResetsIt_data() {
        QTest::addColumn<int>("rightOf14");
        QTest::addColumn<TLastQuestion>("last");
        QTest::addColumn<TWayOut>("wayOut");
        QTest::addColumn<int>("right");
        QTest::newRow("15 right, Меню") << 14 << TLastQuestion::Right << TWayOut::Menu << 15;
        QTest::newRow("14 right, last wrong, Меню") << 14 << TLastQuestion::Wrong << TWayOut::Menu << 14;
        QTest::newRow("14 right, last expires, Меню") << 14 << TLastQuestion::Expires << TWayOut::Menu << 14;
        QTest::newRow("0 right, Меню") << 0 << TLastQuestion::Expires << TWayOut::Menu << 0;
        QTest::newRow("15 right, close box") << 14 << TLastQuestion::Right << TWayOut::CloseBox << 15;
        QTest::newRow("15 right, close box on the confirmation")
            << 14 << TLastQuestion::Right << TWayOut::CloseBoxInConfirmView << 15;
        // Here question 14 is the wrong one and question 15 is right, 13 + 1 = 14, so a right last
        // answer alone must not earn the done mark.
        QTest::newRow("14 right, close box") << 13 << TLastQuestion::Right << TWayOut::CloseBox << 14;
    }

    // The calls nest: RunPass returns when the test window has closed, and AnswerAll, inside it,
    // when the result dialog has closed. The lambdas only record into seen, because a failed
    // QVERIFY in a lambda would leave just that lambda and the pass would run on.
    void leavingTheDialogReadsTheScoreBeforeTheTestWindowResetsIt() {
        QFETCH(int, rightOf14);
        QFETCH(TLastQuestion, last);
        QFETCH(TWayOut, wayOut);
        QFETCH(int, right);
        TPassFixture f;
        TEffectButton* stageButton = f.Main->StageButton(csTest);
        // A copy taken before the pass, to tell afterwards whether the button's picture was
        // changed.
        const TBitmap enterBefore = stageButton->EnterImage();
        TSeen seen;

        f.RunPass([&] {
            f.AnswerAll(rightOf14, last, [&] {
                seen.Caption = f.Result->Caption();
                seen.Right = f.Result->Label1->text();
                seen.Wrong = f.Result->Label2->text();
                seen.Views = VisibleControls(f.Result);
                // Set to true only here, then cleared by either label whose size is not that of
                // its text.
                seen.CountsWhole = true;
                for (const QLabel* count : {f.Result->Label1, f.Result->Label2})
                    seen.CountsWhole &= count->size() == QFontMetrics(count->font()).size(0, count->text());
                seen.TestWindowEnabled = f.Test->isEnabled();
                seen.TimerRunning = f.Test->Timer1->Enabled();
                if (wayOut == TWayOut::Menu) {
                    Click(f.Result->EffectButton2);
                } else {
                    if (wayOut == TWayOut::CloseBoxInConfirmView) Click(f.Result->EffectButton3);
                    CloseBox(f.Result);
                }
            });
            // The dialog has closed; the test window's own close waits for its loop.
            seen.TestWindowOpenAfterDialog = f.Test->isVisible();
            // This is the moment between the two closings: the score must still be there, while
            // after RunPass the same call gives 0.
            seen.CountAfterDialog = f.Test->CorrectCount();
        });

        // Checked first, since a pass that had to be closed by force makes the recorded values
        // meaningless.
        QVERIFY(!f.PassStuck);
        QCOMPARE(seen.Caption, QStringLiteral("Результат"));
        QCOMPARE(seen.Right, QStringLiteral("Правильно отвечено: %1").arg(right));
        QCOMPARE(seen.Wrong, QStringLiteral("Неправильно отвечено: %1").arg(15 - right));
        QCOMPARE(seen.Views, ResultViewWithFile);
        QVERIFY(seen.CountsWhole);
        QVERIFY(!seen.TestWindowEnabled);
        QVERIFY(!seen.TimerRunning);
        QVERIFY(seen.TestWindowOpenAfterDialog);
        QCOMPARE(seen.CountAfterDialog, right);

        // One showing of the dialog, one closing of each window: question 15 is never scored again.
        QCOMPARE(f.Result->CloseCount(), 1);
        QCOMPARE(f.Test->CloseCount(), 1);
        QVERIFY(!f.Result->isVisible());
        QVERIFY(!f.Test->isVisible());
        // Closing the test window puts the count back to 0 and the question back to 1, so the next
        // pass starts afresh.
        QCOMPARE(f.Test->CorrectCount(), 0);
        QCOMPARE(f.Test->Test().CurrentQuestion(), 1);
        QVERIFY(!f.Test->Timer1->Enabled());

        QCOMPARE(f.State().Done[csTest], right == 15);
        // Both sides are truth values: with 15 right the picture must differ (false == false),
        // with 14 it must be unchanged (true == true).
        QCOMPARE(stageButton->EnterImage() == enterBefore, right != 15);
        QVERIFY(f.Main->isEnabled());
        // Activation comes back through the event loop some time after the close, so the check is
        // retried. The cast gives both sides the same type, which the comparison needs.
        QTRY_COMPARE(Application().ActiveForm(), static_cast<TForm*>(f.Main));
        QVERIFY(f.Lesson.Boxes.empty());
        QVERIFY(f.Lesson.Exists("Test.txt"));
        QVERIFY(!f.Lesson.Exists("Test.exe"));
    }

    // Both passes use the same dialog object. The first leaves it in the confirmation view with 3
    // right, the second must find the counts again.
    void theDialogOpensOnTheCountsWhateverViewItWasClosedIn() {
        TPassFixture f;
        QStringList views;
        auto closeInConfirmView = [&] {
            views << VisibleControls(f.Result);
            Click(f.Result->EffectButton3);
            views << VisibleControls(f.Result);
            CloseBox(f.Result);
        };
        f.RunPass([&] { f.AnswerAll(3, TLastQuestion::Wrong, closeInConfirmView); });
        f.RunPass([&] {
            f.AnswerAll(14, TLastQuestion::Right, [&] {
                views << VisibleControls(f.Result);
                Click(f.Result->EffectButton2);
            });
        });
        QVERIFY(!f.PassStuck);
        QCOMPARE(views, QStringList({ResultViewWithFile, ConfirmView, ResultViewWithFile}));
        QCOMPARE(f.Result->CloseCount(), 2);
        QCOMPARE(f.Test->CloseCount(), 2);
        QCOMPARE(f.State().TestAttempts, uint8_t(2));
        QVERIFY(f.State().Done[csTest]);
    }

    void confirmedWriteAppendsTheEightLinesOnceAndRenamesTheLog() {
        TPassFixture f;
        // Mostly different numbers, so that a wrong order of the quizzes would show in the log.
        f.State().QuizAttempts = {3, 1, 4, 1, 5, 9};
        QStringList views;
        QByteArray logAfterWrite;
        f.RunPass([&] {
            f.AnswerAll(12, TLastQuestion::Wrong, [&] {
                views << VisibleControls(f.Result);
                Click(f.Result->EffectButton3);  // "В файл"
                views << VisibleControls(f.Result);
                Click(f.Result->EffectButton4);  // "Нет"
                views << VisibleControls(f.Result);
                Click(f.Result->EffectButton3);
                Click(f.Result->EffectButton1);  // "Да"
                views << VisibleControls(f.Result) << f.Result->Label1->text() << f.Result->Label2->text();
                // Read while the dialog is still open: the write happens on the button press, not
                // when the dialog closes.
                logAfterWrite = f.Lesson.ReadFile("Test.exe");
                Click(f.Result->EffectButton2);
            });
        });
        QVERIFY(!f.PassStuck);
        QCOMPARE(views, QStringList({ResultViewWithFile, ConfirmView, ResultViewWithFile,
                                     ResultViewWritten, QStringLiteral("Правильно отвечено: 12"),
                                     QStringLiteral("Неправильно отвечено: 3")}));
        // After three empty lines come the eight written ones: the six quiz attempts in order,
        // then 1 for this first pass of the test and 12 for its right answers.
        const QByteArray expected("\r\n\r\n\r\n3\r\n1\r\n4\r\n1\r\n5\r\n9\r\n1\r\n12\r\n");
        QCOMPARE(logAfterWrite, expected);
        QVERIFY(!f.Lesson.Exists("Test.txt"));
        QVERIFY(f.Lesson.Boxes.empty());

        // A later pass of the same run offers no second write.
        QString secondView;
        // This pass raises the attempts and the score, so a second write would change the file
        // compared below.
        f.RunPass([&] {
            f.AnswerAll(14, TLastQuestion::Right, [&] {
                secondView = VisibleControls(f.Result);
                Click(f.Result->EffectButton3);  // hidden: does nothing
                Click(f.Result->EffectButton2);
            });
        });
        QCOMPARE(secondView, ResultViewWritten);
        QCOMPARE(f.Lesson.ReadFile("Test.exe"), expected);
        QVERIFY(!f.Lesson.Exists("Test.txt"));
        QVERIFY(f.State().Done[csTest]);
    }

    void failedWriteShowsTheErrorAndStaysOnTheConfirmation() {
        TPassFixture f;
        // With the log gone the write has nothing to append to and must fail.
        QVERIFY(f.Lesson.Remove("Test.txt"));
        QStringList views;
        size_t boxesAfterFirstTry = 0;
        f.RunPass([&] {
            f.AnswerAll(14, TLastQuestion::Right, [&] {
                Click(f.Result->EffectButton3);
                Click(f.Result->EffectButton1);
                // Counted between the two tries, to show that each failed try gives one box and
                // not both at the end.
                boxesAfterFirstTry = f.Lesson.Boxes.size();
                views << VisibleControls(f.Result);
                Click(f.Result->EffectButton1);  // "Да" again fails again
                views << VisibleControls(f.Result);
                Click(f.Result->EffectButton4);
                views << VisibleControls(f.Result);
                Click(f.Result->EffectButton2);
            });
        });
        QVERIFY(!f.PassStuck);
        QCOMPARE(boxesAfterFirstTry, size_t(1));
        QCOMPARE(views, QStringList({ConfirmView, ConfirmView, ResultViewWithFile}));
        QCOMPARE(f.Lesson.Boxes.size(), size_t(2));
        for (const TShownBox& box : f.Lesson.Boxes) {
            QCOMPARE(box.Kind, TBoxKind::Error);
            QVERIFY2(box.Text.contains("Test.txt"), qPrintable(box.Text));
        }
        QVERIFY(!f.Result->ResultsWritten());
        QVERIFY(!f.Lesson.Exists("Test.txt"));
        QVERIFY(!f.Lesson.Exists("Test.exe"));
        // The pass still ends as usual.
        QVERIFY(!f.Test->isVisible());
        // The done mark depends on the score alone; a failed write does not hold it back.
        QVERIFY(f.State().Done[csTest]);
    }

    void missingDonePictureShowsTheErrorAndBothWindowsStillClose() {
        TPassFixture f;
        // The picture the stage button needs for its done mark is removed, so leaving the dialog
        // with 15 right meets an error on the way out.
        QVERIFY(f.Lesson.Remove("Рисунки/Button/Z5.3.bmp"));
        const TBitmap enterBefore = f.Main->StageButton(csTest)->EnterImage();
        f.RunPass([&] {
            f.AnswerAll(14, TLastQuestion::Right, [&] { Click(f.Result->EffectButton2); });
        });
        QVERIFY(!f.PassStuck);
        QCOMPARE(f.Lesson.Boxes.size(), size_t(1));
        QCOMPARE(f.Lesson.Boxes[0].Kind, TBoxKind::Error);
        QVERIFY(!f.Result->isVisible());
        QVERIFY(!f.Test->isVisible());
        QCOMPARE(f.Test->CorrectCount(), 0);
        // In spite of the full score the stage stays undone and its button keeps the old picture,
        // so the two still agree after the error.
        QVERIFY(!f.State().Done[csTest]);
        QCOMPARE(f.Main->StageButton(csTest)->EnterImage(), enterBefore);
    }
};

// Written out instead of QTEST_MAIN to make room for the call to Application(), which comes after
// QApplication exists and before any fixture. The returned value is the number of failed tests, 0
// when all pass.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Application();
    TUnit8Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "unit8_qtest.moc"
