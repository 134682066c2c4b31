// The bench and its two dialogs driven with real clicks and picks: the whole procedure to "Меню",
// the refusals with the state already on screen, the dialogs' opening and closing, the close box
// and the next visit.
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>
#include <set>

#include "bench_fixture.h"

using namespace ortex;
using namespace ortex::testing;

namespace {

// Drives the bench window and its two dialogs through simulated visits and checks what ends up on
// screen, in the model and in the message boxes. A test builds a TBenchFixture and hands RunVisit
// a lambda that runs inside the bench's modal loop, where it clicks, picks and copies what it sees
// into locals. The lambda has to close the bench, because RunVisit returns only then; the
// assertions follow after that return. A failed QVERIFY inside the lambda would leave just the
// lambda and keep the loop running until the watchdog closes it. Screens are compared as one-line
// texts, built by Screen from the widgets and by Line from the expected values.
const QString Step1 = QStringLiteral("1. Установите шлейф");
const QString Step2 = QStringLiteral("2. Выберете канал");
const QString Step3 = QStringLiteral("3. Выберете уровень передачи");
const QString Step4 = QStringLiteral("4. Выберете уровень сигнала \"-13 дБ\"");
const QString Step5 = QStringLiteral("5. Выберете частоту");
const QString Step6 = QStringLiteral("6. Запишиье результат и переходите к другому разделу");

// What the bench shows, in one line so that a failure tells all of it: the instruction, marks 1
// to 4 (1 shown), the wiring, the frequency, channel and level lists, the generator, the meter,
// "Меню" and the loopback dialog's "Готово".
QString Line(const QString& instruction, const QString& marks, const QString& wiring,
             const QString& lists, const QString& generator, const QString& meter, bool menu,
             bool confirm) {
    // The multi-argument arg() fills all eight places in one pass, so a percent sign in a shown
    // text is not taken for a place. An empty meter leaves two spaces, as in "gen 0 Гц | meter  |
    // menu 0 | confirm 0", and comparisons with the end of the line depend on that.
    return QStringLiteral("%1 | marks %2 | wiring %3 | %4 | gen %5 | meter %6 | menu %7 | "
                          "confirm %8")
        .arg(instruction, marks, wiring, lists, generator, meter, menu ? "1" : "0",
             confirm ? "1" : "0");
}

// Reads the widgets and not the model, so a state change that never reached the screen shows up as
// a difference.
QString Screen(const TBenchFixture& f) {
    const TForm4* b = f.Bench;
    auto shown = [](std::initializer_list<const QWidget*> widgets) {
        QString flags;
        // isHidden tells a widget's own flag even while its window is closed, whereas isVisible
        // would be false for every child of a hidden window. That lets the screen be read before a
        // visit, after it, and for the button on the hidden loopback dialog.
        for (const QWidget* w : widgets) flags += w->isHidden() ? '0' : '1';
        return flags;
    };
    // The texts go frequency, channel, level, though the procedure fills them in the order channel
    // (ComboBox2), level (ComboBox3), frequency (ComboBox1).
    const QStringList lists = {b->ComboBox1->Text(), b->ComboBox2->Text(), b->ComboBox3->Text()};
    return Line(b->sLabelFX5->Caption(),
                shown({b->sLabelFX1, b->sLabelFX2, b->sLabelFX3, b->sLabelFX4}),
                shown({b->Image4, b->Image5, b->Image6}), lists.join(", "),
                b->Label10->text(), b->Label1->text(), !b->EffectButton1->isHidden(),
                !f.Loop->EffectButton1->isHidden());
}

// The list texts before anything is chosen. A refused frequency leaves "Частоты" in its list
// instead of "Частота", so a refused list can be told from an untouched one.
const QString Prompts = QStringLiteral("Частота, Каналы, Уровень");

// The meter texts of the given values, written with a point, under the program's separator.
std::set<QString> Readings(const TFormatSettings& format,
                           std::initializer_list<const char*> values) {
    // With a comma as separator "-13.7" becomes "-13,7 Дб". The unit is spelled "Дб" on the meter
    // but "дБ" in the level list, and the comparison is exact.
    std::set<QString> readings;
    for (const char* value : values) {
        readings.insert(QString::fromLatin1(value).replace('.', QChar(format.DecimalSeparator)) +
                        QStringLiteral(" Дб"));
    }
    return readings;
}

// Types into a list's edit field over its whole text, key by key, then presses the end key
// (Enter or Tab), as a student finishes typing.
void TypeIntoList(QComboBox* list, const QString& text, Qt::Key end) {
    // The focus is needed for Tab to count as leaving the field, and the selection makes the typed
    // text replace the old one instead of joining it.
    list->setFocus();
    list->lineEdit()->selectAll();
    TypeText(list, text);
    // Qt::Key_unknown stands for no end key: the text stays in the field with the typing
    // unfinished and the focus still there.
    if (end != Qt::Key_unknown) QTest::keyClick(list, end);
}

// Keeps the order and the exact texts, trailing spaces included.
QStringList Items(const TComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    return items;
}

}  // namespace

// Each test builds its own fixture, so picks, boxes and unlocked stages do not carry over from one
// test or data row to the next. Tests that need a second visit make it on the same fixture.
class TUnit4Test : public QObject {
    Q_OBJECT

private slots:
    void createdMaximisedWithTheStartStateAndTheDialogsPlaced() {
        TBenchFixture f;
        // No visit is made here: the start state has to be in the widgets before the bench is
        // first opened.
        QVERIFY(!f.Bench->isVisible());
        QCOMPARE(f.Bench->Caption(), QStringLiteral("Измерение АЧХ"));
        // The window keeps its maximised flag while hidden. The flag is tested by its bit because
        // other state bits may be set beside it.
        QVERIFY(f.Bench->windowState() & Qt::WindowMaximized);
        QCOMPARE(Screen(f), Line(Step1, "0000", "000", Prompts, "0 Гц", "", false, false));
        // The first channel is "1 " with a trailing space. Pick looks for the exact text and
        // aborts the run when it finds none, so picks of this channel must carry the space too.
        QCOMPARE(Items(f.Bench->ComboBox2), QStringList({"1 ", "2", "3", "4"}));
        QCOMPARE(Items(f.Bench->ComboBox3),
                 QStringList({"-5 дБ", "-10 дБ", "-13 дБ", "-17 дБ", "-20 дБ"}));
        QCOMPARE(Items(f.Bench->ComboBox1).size(), 16);
        QCOMPARE(Items(f.Bench->ComboBox1).front(), QStringLiteral("50 Гц"));
        QCOMPARE(Items(f.Bench->ComboBox1).back(), QStringLiteral("4000 Гц"));
        QCOMPARE(f.Loop->Caption(), QStringLiteral("Конфигурация 1Е1"));
        QCOMPARE(f.Level->Caption(), QStringLiteral("Конфигурация ТЧ"));
        QCOMPARE(f.Loop->pos(), QPoint(200, 200));
        QCOMPARE(f.Level->pos(), QPoint(200, 200));
        QCOMPARE(f.Loop->RadioButton1->text(), QStringLiteral("Удаленный Ioopback"));
        QCOMPARE(f.Level->RadioButton4->text(),
                 QStringLiteral("-13 дБ на прием и +4,3 дБ на передачу"));
        // The dialog has no picture until one of its options is chosen.
        QVERIFY(f.Loop->Image1->Picture().Empty());
        QVERIFY(f.Lesson.Boxes.empty());
    }

    // The normal path shows the six instructions and the four marks in order; "Меню" marks the
    // stage done and unlocks "Задача"; the next visit starts the lists afresh and keeps the rest.
    void wholeProcedureToMenuAndTheNextVisit() {
        TBenchFixture f;
        // Takes one snapshot after each step, to be matched by index with the expected list below.
        QStringList seen;
        bool mainDisabled = false, loopShown = false, levelShownAfterChannel = false;
        bool levelStaysOnWrongOption = false, loopPictureIsLocal = false;
        QString reading;
        f.RunVisit([&] {
            mainDisabled = !f.Main->isEnabled();
            seen << Screen(f);
            Click(f.Bench->EffectButton2);  // "Шлейф"
            loopShown = f.Loop->isVisible();
            ClickOption(f.Loop->RadioButton2);
            // Loads the picture file anew and compares the images, so the check is on the picture
            // shown and not on a file name.
            loopPictureIsLocal =
                f.Loop->Image1->Picture().Image == ContentPicture("\\Рисунки\\S1.jpg");
            // Choosing the option only brings up "Готово"; the instruction and mark 1 wait until
            // that button is pressed.
            seen << Screen(f);
            Click(f.Loop->EffectButton1);
            seen << Screen(f);
            // An accepted channel opens the level dialog and moves to step 3, but mark 2 and the
            // wiring come only with the right option in that dialog.
            Pick(f.Bench->ComboBox2, QStringLiteral("2"));
            levelShownAfterChannel = f.Level->isVisible();
            seen << Screen(f);
            // The wrong option is refused with a box and leaves the dialog open, so the right one
            // can be clicked without picking the channel again.
            ClickOption(f.Level->RadioButton1);
            levelStaysOnWrongOption = f.Level->isVisible();
            ClickOption(f.Level->RadioButton4);
            seen << Screen(f);
            Pick(f.Bench->ComboBox3, QStringLiteral("-13 дБ"));
            seen << Screen(f);
            Pick(f.Bench->ComboBox1, QStringLiteral("100 Гц"));
            // The reading differs from run to run, so a placeholder takes its place in the line
            // and the value itself is checked against a set of allowed texts.
            seen << Screen(f).replace(f.Bench->Label1->text(), QStringLiteral("<reading>"));
            reading = f.Bench->Label1->text();
            Click(f.Bench->EffectButton1);  // "Меню"
        });
        // Checked before the results: the watchdog closes a stuck bench, after which RunVisit
        // returns as usual and the later failures would hide the real cause.
        QVERIFY(!f.WatchdogFired);
        QVERIFY(mainDisabled);
        QVERIFY(loopShown);
        QVERIFY(loopPictureIsLocal);
        QVERIFY(levelShownAfterChannel);
        QVERIFY(levelStaysOnWrongOption);
        // The set is written with the lesson's own decimal separator. A whole value has no
        // fraction digit, hence "-14" and not "-14.0".
        QVERIFY2(Readings(f.Lesson.Lesson->Format,
                               {"-14", "-13.9", "-13.8", "-13.7", "-13.6", "-13.5", "-13.4"})
                          .count(reading) == 1, qPrintable(reading));
        // Each mark appears when its step is completed: 1 with "Готово", 2 with the level option,
        // 3 with "-13 дБ" in the list, 4 with the frequency, which also brings "Меню".
        const QStringList expected = {
            Line(Step1, "0000", "000", Prompts, "0 Гц", "", false, false),
            Line(Step1, "0000", "000", Prompts, "0 Гц", "", false, true),
            // From here the confirm button stays with the chosen loopback, on the hidden dialog.
            Line(Step2, "1000", "000", Prompts, "0 Гц", "", false, true),
            Line(Step3, "1000", "000", "Частота, 2, Уровень", "0 Гц", "", false, true),
            Line(Step4, "1100", "111", "Частота, 2, Уровень", "0 Гц", "", false, true),
            Line(Step5, "1110", "111", "Частота, 2, -13 дБ", "0 Гц", "", false, true),
            Line(Step6, "1111", "111", "100 Гц, 2, -13 дБ", "100 Гц", "<reading>", true, true),
        };
        // The counts must agree before the loop indexes both lists with the same number.
        QCOMPARE(seen.size(), expected.size());
        for (qsizetype i = 0; i < seen.size(); ++i) {
            QVERIFY2(seen[i] == expected[i], qPrintable(seen[i] + "\n  expected " + expected[i]));
        }
        // The single box comes from the wrong level option; the other steps of the visit must
        // raise none.
        QCOMPARE(f.Lesson.Boxes.size(), size_t(1));
        QCOMPARE(f.Lesson.Boxes[0].Kind, TBoxKind::Info);
        QCOMPARE(f.Lesson.Boxes[0].Title, QStringLiteral("Ортекс"));
        QCOMPARE(f.Lesson.Boxes[0].Text, QStringLiteral("Уровень выбран не верно"));
        QVERIFY(!f.Loop->isVisible());
        QVERIFY(!f.Level->isVisible());

        // Closed by "Меню": the menu is in front again with the stage done and "Задача" shown.
        QVERIFY(!f.Bench->isVisible());
        QVERIFY(f.Main->isEnabled());
        // The window system hands over activation some time after the bench has closed, so the
        // comparison is retried until it holds or times out.
        QTRY_COMPARE(Application().ActiveForm(), static_cast<TForm*>(f.Main));
        QVERIFY(f.State().Done[csBench]);
        QVERIFY(f.State().Unlocked[csTask]);
        QVERIFY(!f.Main->EffectButton4->isHidden());
        // The menu button of the bench now carries the done picture.
        QVERIFY(f.Main->EffectButton3->EnterImage() ==
                ContentPicture("\\Рисунки\\Button\\z3.3.bmp"));
        QVERIFY(f.Bench->sLabelFX1->isHidden());  // mark 1 goes with the closing

        QString reopened;
        bool frequencyRefused = false, localStillSelected = false;
        f.RunVisit([&] {
            // Taken before any action of the second visit, so it shows what the opening itself
            // resets and keeps.
            reopened = Screen(f);
            Pick(f.Bench->ComboBox1, QStringLiteral("1000 Гц"));
            // The level list is back at its prompt after reopening, so the frequency is refused
            // even though the whole procedure was done before. The refusal also sets the generator
            // from "100 Гц" back to "0 Гц".
            frequencyRefused = f.Bench->ComboBox1->Text() == QStringLiteral("Частоты") &&
                               f.Bench->Label10->text() == QStringLiteral("0 Гц");
            Click(f.Bench->EffectButton2);
            localStillSelected =
                f.Loop->RadioButton2->isChecked() && !f.Loop->Image1->Picture().Empty();
            CloseBox(f.Bench);
        });
        QVERIFY(!f.WatchdogFired);
        // Instruction, marks 2 to 4, generator, "Меню" and "Готово" survive the closing; mark 1,
        // the wiring, the list texts and the meter do not.
        QCOMPARE(reopened, Line(Step6, "0111", "000", Prompts, "100 Гц", "", true, true));
        QVERIFY(frequencyRefused);
        QVERIFY(localStillSelected);
        // The boxes of both visits gather in one list, so the newest is at the back.
        QCOMPARE(f.Lesson.Boxes.back().Text, QStringLiteral("Выберете сначала уровень передачи"));
    }

    void refusalShowsTheInfoBoxWithThePickAlreadyOnScreen_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("listAtBox");
        // For the channel and the level the refused pick is still in the list when the box comes
        // up.
        QTest::newRow("channel before the loopback")
            << "ComboBox2" << "3" << "Выберете шлейф" << "3";
        // "-17 дБ" is used because a refused "-13 дБ" has an effect of its own: it lets the
        // frequency step through.
        QTest::newRow("level before the level dialog")
            << "ComboBox3" << "-17 дБ" << "Сначалы выберете канал" << "-17 дБ";
        // Here the list no longer shows the pick at the box: "Частоты" has already replaced "1000
        // Гц".
        QTest::newRow("frequency before the level")
            << "ComboBox1" << "1000 Гц" << "Выберете сначала уровень передачи" << "Частоты";
    }

    void refusalShowsTheInfoBoxWithThePickAlreadyOnScreen() {
        QFETCH(QString, list);
        QFETCH(QString, item);
        QFETCH(QString, text);
        QFETCH(QString, listAtBox);
        TBenchFixture f;
        // The data rows name the list by its object name, so renaming a combo box would make this
        // lookup return null.
        auto* combo = f.Bench->findChild<TComboBox*>(list);
        QVERIFY(combo != nullptr);
        QString atBox;
        // Runs while the refusal is being reported, which catches the list text at that moment and
        // not after the step has ended.
        f.OnBox = [&](const TShownBox&) { atBox = combo->Text(); };
        QString after;
        bool dialogsHidden = false;
        f.RunVisit([&] {
            Pick(combo, item);
            after = Screen(f);
            dialogsHidden = !f.Loop->isVisible() && !f.Level->isVisible();
            CloseBox(f.Bench);
        });
        QVERIFY(!f.WatchdogFired);
        QCOMPARE(f.Lesson.Boxes.size(), size_t(1));
        QCOMPARE(f.Lesson.Boxes[0].Kind, TBoxKind::Info);
        QCOMPARE(f.Lesson.Boxes[0].Title, QStringLiteral("Ортекс"));
        QCOMPARE(f.Lesson.Boxes[0].Text, text);
        QCOMPARE(atBox, listAtBox);
        // Still the same text after the bench has closed, since the lists are reset at the next
        // opening and not at the closing.
        QCOMPARE(combo->Text(), listAtBox);
        QVERIFY(dialogsHidden);
        // The three list texts in the middle of the line differ by row and are covered by
        // listAtBox, so only the parts on either side are compared.
        QVERIFY(after.startsWith(Step1 + QStringLiteral(" | marks 0000 | wiring 000")));
        QVERIFY(after.endsWith(QStringLiteral("gen 0 Гц | meter  | menu 0 | confirm 0")));
    }

    // A "-13 дБ" refused for the missing level configuration still opens the frequency step, so
    // "Меню" can come without the earlier steps; a done picture that cannot be read leaves
    // "Задача" locked while the bench closes all the same.
    void menuWithoutTheEarlierStepsAndAMissingDonePicture_data() {
        QTest::addColumn<bool>("pictureThere");
        QTest::newRow("done picture there") << true;
        QTest::newRow("done picture missing") << false;
    }

    void menuWithoutTheEarlierStepsAndAMissingDonePicture() {
        QFETCH(bool, pictureThere);
        TBenchFixture f;
        // The file is removed before the visit, so pressing "Меню" finds no done picture to load.
        if (!pictureThere) QVERIFY(f.Lesson.Remove("Рисунки/Button/z3.3.bmp"));
        QString beforeMenu, reading;
        f.RunVisit([&] {
            // Refused with a box, yet "-13 дБ" stays in the list, and that text is what the
            // frequency step tests next.
            Pick(f.Bench->ComboBox3, QStringLiteral("-13 дБ"));
            Pick(f.Bench->ComboBox1, QStringLiteral("3400 Гц"));
            reading = f.Bench->Label1->text();
            beforeMenu = Screen(f).replace(reading, QStringLiteral("<reading>"));
            Click(f.Bench->EffectButton1);
        });
        QVERIFY(!f.WatchdogFired);
        QVERIFY2(Readings(f.Lesson.Lesson->Format, {"2.8", "2.9", "3"}).count(reading) == 1,
                 qPrintable(reading));
        // Only mark 4 is set, the channel list still shows its prompt, and "Готово" is hidden
        // because no loopback was ever chosen.
        QCOMPARE(beforeMenu, Line(Step6, "0001", "000", "3400 Гц, Каналы, -13 дБ", "3400 Гц",
                                  "<reading>", true, false));
        QVERIFY(!f.Bench->isVisible());
        QTRY_COMPARE(Application().ActiveForm(), static_cast<TForm*>(f.Main));
        // Done and unlocked go together: with the picture unreadable neither is set and the
        // "Задача" button stays hidden.
        QCOMPARE(f.State().Done[csBench], pictureThere);
        QCOMPARE(f.State().Unlocked[csTask], pictureThere);
        QCOMPARE(f.Main->EffectButton4->isHidden(), !pictureThere);
        QCOMPARE(f.Lesson.Boxes.front().Text, QStringLiteral("Сначалы выберете канал"));
        // One box for the refused level, plus an error box when the done picture cannot be read.
        QCOMPARE(f.Lesson.Boxes.size(), size_t(pictureThere ? 1 : 2));
        if (!pictureThere) QCOMPARE(f.Lesson.Boxes.back().Kind, TBoxKind::Error);
    }

    // Typing into a list's edit field runs no step, even where Qt's own list takes the typing
    // for a pick: its completion turns "-13" into "-13 дБ", and Enter or leaving the field then
    // reports the item as activated.
    void typingIntoAListRunsNoStep_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("shown");
        // The rows cover both kinds of typing: text that completion extends, such as "1000" to
        // "1000 Гц", and text that is already a whole item, such as "3".
        QTest::newRow("-13 and Enter in the level list")
            << "ComboBox3" << "-13" << int(Qt::Key_Return) << "-13 дБ";
        QTest::newRow("1000 and Tab in the frequency list")
            << "ComboBox1" << "1000" << int(Qt::Key_Tab) << "1000 Гц";
        QTest::newRow("3 and Enter in the channel list")
            << "ComboBox2" << "3" << int(Qt::Key_Return) << "3";
        QTest::newRow("a whole item and Enter") << "ComboBox3"
                                                << "-17 дБ" << int(Qt::Key_Return) << "-17 дБ";
    }

    void typingIntoAListRunsNoStep() {
        QFETCH(QString, list);
        QFETCH(QString, typed);
        QFETCH(int, end);
        QFETCH(QString, shown);
        TBenchFixture f;
        auto* combo = f.Bench->findChild<TComboBox*>(list);
        QVERIFY(combo != nullptr);

        // Qt's own editable list with the same items reports the same typing as a pick.
        QWidget plainWindow;
        auto* plain = new QComboBox(&plainWindow);
        plain->setEditable(true);
        // Without NoInsert, Enter could add the typed text to the items, and the two lists would
        // no longer be alike.
        plain->setInsertPolicy(QComboBox::NoInsert);
        for (int i = 0; i < combo->count(); ++i) plain->addItem(combo->itemText(i));
        new QLineEdit(&plainWindow);  // somewhere for Tab to go
        plainWindow.show();
        // The field gets the keyboard focus, and loses it on Tab, only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&plainWindow));
        QSignalSpy plainActivated(plain, &QComboBox::activated);
        TypeIntoList(plain, typed, Qt::Key(end));
        // Guards the test itself: if a plain list did not report this typing as a pick, finding no
        // step run on the bench would prove nothing.
        QCOMPARE(plainActivated.count(), 1);
        QCOMPARE(plain->currentText(), shown);
        // Put away before the visit, because RunVisit waits for the bench to become the active
        // window.
        plainWindow.hide();

        TBenchState before, after;
        QString text;
        f.RunVisit([&] {
            // Copied after the opening, so what the opening resets is not counted as a change
            // caused by the typing.
            before = f.Model();
            TypeIntoList(combo, typed, Qt::Key(end));
            text = combo->Text();
            after = f.Model();
            CloseBox(f.Bench);
        });
        QVERIFY(!f.WatchdogFired);
        // Each typed item would be refused at this stage if it were picked, so a step that ran
        // would have left a box.
        QVERIFY(f.Lesson.Boxes.empty());
        QCOMPARE(text, shown);
        // Nothing but the typed list's text has changed.
        (list == "ComboBox1" ? before.FrequencyText
                             : list == "ComboBox2" ? before.ChannelText : before.LevelText) =
            shown.toStdString();
        // Compares the whole state, so a change in a field that no widget shows is caught as well.
        QVERIFY(after == before);
    }

    // A pick runs the step whichever way it is made, also after text was typed into the field.
    void everyWayOfPickingRunsTheStep_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("picked");
        QTest::newRow("Enter in the open list") << "enter" << "-10 дБ";
        QTest::newRow("mouse in the open list") << "mouse" << "-17 дБ";
        // With "abc" in the field no item is current, so the arrow moves to the first one, "-5
        // дБ".
        QTest::newRow("down arrow on the closed list") << "down" << "-5 дБ";
    }

    void everyWayOfPickingRunsTheStep() {
        QFETCH(QString, way);
        QFETCH(QString, picked);
        TBenchFixture f;
        QString atBox, after;
        f.OnBox = [&](const TShownBox&) { atBox = f.Bench->ComboBox3->Text(); };
        f.RunVisit([&] {
            TComboBox* list = f.Bench->ComboBox3;
            // Leaves a text that matches no item and an unfinished edit, so the pick has to win
            // over what was typed.
            TypeIntoList(list, QStringLiteral("abc"), Qt::Key_unknown);
            if (way == "enter") {
                Pick(list, picked);
            } else if (way == "mouse") {
                list->showPopup();
                QAbstractItemView* view = list->view();
                // visualRect gives viewport coordinates, so the click goes to the viewport and not
                // to the view. The list must already be open for its rows to have been laid out.
                const QRect item = view->visualRect(list->model()->index(list->findText(picked), 0));
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
            } else {
                QTest::keyClick(list, Qt::Key_Down);
            }
            after = list->Text();
            CloseBox(f.Bench);
        });
        QVERIFY(!f.WatchdogFired);
        // All three items are refused without a configured level, so exactly one box means that
        // the step ran once, neither skipped nor repeated.
        QCOMPARE(f.Lesson.Boxes.size(), size_t(1));
        QCOMPARE(f.Lesson.Boxes[0].Text, QStringLiteral("Сначалы выберете канал"));
        QCOMPARE(atBox, picked);
        QCOMPARE(after, picked);
    }

    // The three list texts are what the lists show, typed or picked: a typed text stays on screen
    // through the next steps, and the steps test it.
    void typedListTextStaysAndCounts() {
        TBenchFixture f;
        QStringList seen;
        QString reading;
        f.RunVisit([&] {
            f.WorkThrough(QStringLiteral("1000 Гц"));
            reading = f.Bench->Label1->text();
            // One list is left with Tab and the other without any end key; both texts must reach
            // the bench's state.
            TypeIntoList(f.Bench->ComboBox3, QStringLiteral("abc"), Qt::Key_Tab);
            TypeIntoList(f.Bench->ComboBox2, QStringLiteral("xyz"), Qt::Key_unknown);
            // Showing the state rewrites the lists, so a typed text that had not been taken into
            // the state would be lost here.
            Click(f.Bench->EffectButton2);  // "Шлейф" shows the state again
            seen << Screen(f);
            // Refused because the level list now reads "abc". Marks, instruction and "Меню" stay
            // as they were, and so does the old meter reading, while the generator drops to "0
            // Гц".
            Pick(f.Bench->ComboBox1, QStringLiteral("1500 Гц"));
            seen << Screen(f);
            // A level typed in full is the level, as picked.
            TypeIntoList(f.Bench->ComboBox3, QStringLiteral("-13 дБ"), Qt::Key_unknown);
            Pick(f.Bench->ComboBox1, QStringLiteral("50 Гц"));
            seen << Screen(f).replace(f.Bench->Label1->text(), QStringLiteral("<reading>"));
            CloseBox(f.Bench);
        });
        QVERIFY(!f.WatchdogFired);
        // "Готово" is hidden in all three lines because "Шлейф" was pressed again after the
        // loopback had been chosen.
        const QStringList expected = {
            Line(Step6, "1111", "111", "1000 Гц, xyz, abc", "1000 Гц", reading, true, false),
            Line(Step6, "1111", "111", "Частоты, xyz, abc", "0 Гц", reading, true, false),
            Line(Step6, "1111", "111", "50 Гц, xyz, -13 дБ", "50 Гц", "<reading>", true, false),
        };
        QCOMPARE(seen.size(), expected.size());
        for (qsizetype i = 0; i < seen.size(); ++i) {
            QVERIFY2(seen[i] == expected[i], qPrintable(seen[i] + "\n  expected " + expected[i]));
        }
        QCOMPARE(f.Lesson.Boxes.size(), size_t(1));
        // The only refusal is the one for "1500 Гц"; "50 Гц" passes once the level has been typed
        // in full.
        QCOMPARE(f.Lesson.Boxes[0].Text, QStringLiteral("Выберете сначала уровень передачи"));
        // "Шлейф" opened this dialog and closing the bench does not hide it.
        f.Loop->Hide();
    }

    void loopbackDialogOptionsConfirmButtonAndCloseBox() {
        TBenchFixture f;
        QList<bool> confirmShown;
        bool broughtBack = false, closeBoxOnlyHides = false, remotePicture = false;
        f.RunVisit([&] {
            Click(f.Bench->EffectButton2);
            ClickOption(f.Loop->RadioButton2);
            confirmShown << !f.Loop->EffectButton1->isHidden();
            ClickOption(f.Loop->RadioButton1);  // remote closes the channel step again
            confirmShown << !f.Loop->EffectButton1->isHidden();
            remotePicture = f.Loop->Image1->Picture().Image == ContentPicture("\\Рисунки\\S2.jpg");
            ClickOption(f.Loop->RadioButton2);
            confirmShown << !f.Loop->EffectButton1->isHidden();
            f.Bench->Show();
            Click(f.Bench->EffectButton2);  // "Шлейф" again while the dialog is shown
            confirmShown << !f.Loop->EffectButton1->isHidden();
            broughtBack = f.Loop->isVisible();
            ClickOption(f.Loop->RadioButton2);  // already selected: nothing happens
            confirmShown << !f.Loop->EffectButton1->isHidden();
            // Pressing "Шлейф" hides "Готово", and clicking the option already selected does not
            // bring it back. It takes a real change, to remote and back to local.
            ClickOption(f.Loop->RadioButton1);
            ClickOption(f.Loop->RadioButton2);
            confirmShown << !f.Loop->EffectButton1->isHidden();
            // Closing the dialog without "Готово" keeps the loopback chosen: the channel step is
            // open while mark 1 stays cleared.
            CloseBox(f.Loop);
            // The close box of the dialog must end neither the visit nor the modal loop.
            closeBoxOnlyHides = !f.Loop->isVisible() && f.Bench->InModalLoop();
            Pick(f.Bench->ComboBox2, QStringLiteral("4"));
            CloseBox(f.Bench);
        });
        QVERIFY(!f.WatchdogFired);
        // In order: local chosen, remote, local again, "Шлейф" pressed again, the selected option
        // clicked, and a change away and back.
        QCOMPARE(confirmShown, QList<bool>({true, false, true, false, false, true}));
        QVERIFY(broughtBack);
        QVERIFY(remotePicture);
        QVERIFY(closeBoxOnlyHides);
        QVERIFY(f.Lesson.Boxes.empty());
        // Step 3 shows that the channel was accepted although "Готово" was never pressed.
        QCOMPARE(f.Model().Instruction, Step3.toStdString());
        QVERIFY(!f.Model().DoneMarks[0]);
        QVERIFY(f.Level->isVisible());  // opened by the accepted channel, left open by the closing
        f.Level->Hide();
    }

    void unreadableLoopbackPictureShowsTheErrorBoxAndChoosesNothing() {
        TBenchFixture f;
        QVERIFY(f.Lesson.Remove("Рисунки/S1.jpg"));
        // Starts as true so that the check below fails if the visit's steps never ran.
        bool confirmShown = true;
        f.RunVisit([&] {
            Click(f.Bench->EffectButton2);
            ClickOption(f.Loop->RadioButton2);
            confirmShown = !f.Loop->EffectButton1->isHidden();
            // Shows that the failed picture also left the loopback unchosen: the channel is
            // refused as if the dialog had not been used.
            Pick(f.Bench->ComboBox2, QStringLiteral("1 "));
            CloseBox(f.Bench);
        });
        QVERIFY(!f.WatchdogFired);
        QVERIFY(!confirmShown);
        QVERIFY(f.Loop->Image1->Picture().Empty());
        // The order matters: the error box for the picture comes first, then the refusal of the
        // channel.
        QCOMPARE(f.Lesson.Boxes.size(), size_t(2));
        QCOMPARE(f.Lesson.Boxes[0].Kind, TBoxKind::Error);
        QVERIFY(f.Lesson.Boxes[0].Text.contains(QStringLiteral("S1.jpg")));
        QCOMPARE(f.Lesson.Boxes[1].Text, QStringLiteral("Выберете шлейф"));
        f.Loop->Hide();
    }

    // The close box ends the visit without the unlock; a dialog left open works on the hidden
    // bench and is disabled with the menu at the next opening.
    void closeBoxEndsTheVisitAndALeftOpenDialogWorksOnTheHiddenBench() {
        TBenchFixture f;
        f.RunVisit([&] {
            Click(f.Bench->EffectButton2);
            ClickOption(f.Loop->RadioButton2);
            Click(f.Loop->EffectButton1);
            Click(f.Bench->EffectButton2);
            // "Шлейф" has hidden "Готово" again; the change to remote and back makes it available
            // for the click after the visit.
            ClickOption(f.Loop->RadioButton1);
            ClickOption(f.Loop->RadioButton2);
            CloseBox(f.Bench);
        });
        QVERIFY(!f.WatchdogFired);
        QVERIFY(!f.Bench->isVisible());
        QCOMPARE(f.Bench->CloseCount(), 1);
        QVERIFY(!f.State().Unlocked[csTask]);
        QVERIFY(!f.State().Done[csBench]);
        QVERIFY(f.Main->EffectButton4->isHidden());
        // Mark 1 was set by the first "Готово" and is gone by the end of the visit.
        QVERIFY(!f.Model().DoneMarks[0]);
        QVERIFY(f.Loop->isVisible());
        QVERIFY(f.Loop->isEnabled());

        // Pressed with no visit running: the button still updates the bench's state and its hidden
        // label.
        Click(f.Loop->EffectButton1);
        QVERIFY(!f.Loop->isVisible());
        QVERIFY(f.Model().DoneMarks[0]);
        QVERIFY(!f.Bench->sLabelFX1->isHidden());

        bool dialogDisabled = false;
        // Shown before the visit on purpose. A dialog opened during a visit stays usable, but one
        // already on screen when the bench opens is disabled until the bench closes.
        f.Loop->Show();
        f.RunVisit([&] {
            dialogDisabled = !f.Loop->isEnabled() && !f.Main->isEnabled();
            CloseBox(f.Bench);
        });
        QVERIFY(dialogDisabled);
        QVERIFY(f.Loop->isEnabled());
        f.Loop->Hide();
    }
};

// QApplication has to exist before the fixtures create any widget, and Application() is called
// before the first of them is built. A failed test makes qExec return nonzero, which becomes the
// exit code.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Application();
    TUnit4Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "unit4_qtest.moc"
