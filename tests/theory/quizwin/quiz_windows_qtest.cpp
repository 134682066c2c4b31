// The three section quiz windows driven with real clicks: enabling "Ответ", the verdicts and their
// counts, the grayed box, the caption of the first quiz, and the way back into the theory.
#include <QApplication>
#include <QCloseEvent>
#include <QtTest>
#include <set>
#include <string>
#include <vector>

#include "lesson_fixture.h"
#include "platform/application.h"
#include "shell/Unit1.h"
#include "theory/Unit10.h"
#include "theory/Unit11.h"
#include "theory/Unit12.h"
#include "theory/Unit2.h"

using namespace ortex;
using ortex::testing::Find;
using ortex::testing::TLessonFixture;

namespace {

const QString Right = QStringLiteral("Верно! Нажмите Ок для продолжения.");
const QString Wrong = QStringLiteral("Не верно! Думайте еще.");

struct TQuizNames {
    int Section;
    const char* Caption;
    int GatePage;          // the theory page whose first arrival opens the quiz
    const char* ToPage2;   // the arrow on page 1
    const char* ToTheory;  // the arrow on page 2
};

const TQuizNames Quizzes[] = {
    {1, "Вопросы раздела \"Структурная схема\"", 3, "EffectButton4", "EffectButton3"},
    {2, "Вопросы раздела \"Типы соединений\"", 11, "EffectButton3", "EffectButton4"},
    {3, "Вопросы раздела \"Описание блоков\"", 13, "EffectButton3", "EffectButton4"},
};

TQuizForm* Quiz(TLessonFixture& fixture, int section) {
    switch (section) {
    case 1: return fixture.Lesson->Form10;
    case 2: return fixture.Lesson->Form11;
    default: return fixture.Lesson->Form12;
    }
}

// Clicks the window at the middle of a control, as the student would: whatever lies on top there
// gets the click. False when that is not the control itself.
bool Click(QWidget* control) {
    QWidget* form = control->window();
    const QPoint at = control->mapTo(form, control->rect().center());
    QWidget* hit = form->childAt(at);
    if (hit == nullptr) return false;
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(form, at));
    if (hit != control)
        qWarning("the click meant for %s hit %s", qPrintable(control->objectName()),
                 qPrintable(hit->objectName()));
    return hit == control;
}

bool Click(QWidget* root, const QString& name) { return Click(Find<QWidget>(root, name)); }

QString BoxName(int number) { return QStringLiteral("CheckBox%1").arg(number); }

// Clicks a box until it shows the wanted state (the grayed box needs two clicks to be ticked).
bool ClickTo(TQuizForm* quiz, int number, Qt::CheckState wanted) {
    for (int i = 0; i < 3 && quiz->CheckBox(number)->checkState() != wanted; ++i) {
        if (!Click(quiz->CheckBox(number))) return false;
    }
    return quiz->CheckBox(number)->checkState() == wanted;
}

std::vector<int> KeyBoxes(int section, int page) {
    std::vector<int> keys;
    for (int box = 0; box < QuizBoxesPerPage; ++box) {
        if (TSectionQuiz::IsKeyBox(section, page, box)) keys.push_back(TSectionQuiz::BoxNumber(page, box));
    }
    return keys;
}

// A page box that is not a key.
int WrongBox(int section, int page) {
    for (int box = 0; box < QuizBoxesPerPage; ++box) {
        if (!TSectionQuiz::IsKeyBox(section, page, box)) return TSectionQuiz::BoxNumber(page, box);
    }
    return 0;
}

// The page the student sees: the panel under the middle of the window (below its title bar).
QString SeenPanel(QWidget* quiz) {
    QWidget* widget = quiz->childAt(400, 300);
    while (widget != nullptr && !widget->objectName().startsWith(QLatin1String("Panel")))
        widget = widget->parentWidget();
    return widget != nullptr ? widget->objectName() : QString();
}

uint8_t Attempts(TLessonFixture& fixture, int section, int page) {
    return fixture.Lesson->State.QuizAttempts[static_cast<size_t>(TSectionQuiz::AttemptIndex(section, page))];
}

// What the quiz's gate does, without walking the theory there.
TQuizForm* ShowQuiz(TLessonFixture& fixture, int section) {
    TQuizForm* quiz = Quiz(fixture, section);
    fixture.Lesson->Form2->Show();
    quiz->BringToFront();
    if (!QTest::qWaitFor([&] { return Application().ActiveForm() == quiz; }))
        qWarning("the quiz was not activated");
    return quiz;
}

// Ticks exactly the page's key boxes and presses "Ответ"; the box that answers is recorded by the
// fixture.
bool AnswerRight(TQuizForm* quiz, int section, int page) {
    for (int number : KeyBoxes(section, page)) {
        if (!ClickTo(quiz, number, Qt::Checked)) return false;
    }
    return Click(quiz, page == 1 ? "EffectButton1" : "EffectButton2");
}

// Both pages right, then the arrow back into the theory.
bool PassQuiz(TLessonFixture& fixture, int section) {
    TQuizForm* quiz = Quiz(fixture, section);
    const TQuizNames& names = Quizzes[section - 1];
    return AnswerRight(quiz, section, 1) && Click(quiz, names.ToPage2) && AnswerRight(quiz, section, 2) &&
           Click(quiz, names.ToTheory);
}

// Walks the real theory window from its start to the gate of the section, passing the quizzes
// before it, and returns the quiz that the gate opened.
TQuizForm* OpenThroughTheory(TLessonFixture& fixture, int section) {
    TForm2* theory = fixture.Lesson->Form2;
    theory->Show();
    const int nextClicks[] = {2, 7, 1};  // from page 1 to 3, from 4 to 11, from 12 to 13
    for (int s = 1; s <= section; ++s) {
        for (int i = 0; i < nextClicks[s - 1]; ++i) {
            if (!Click(theory, "EffectButton3")) return nullptr;
        }
        TQuizForm* quiz = Quiz(fixture, s);
        if (!QTest::qWaitFor([&] { return Application().ActiveForm() == quiz; })) return nullptr;
        if (s < section && !PassQuiz(fixture, s)) return nullptr;
    }
    return Quiz(fixture, section);
}

bool ShowsNothingOffered(TQuizForm* quiz) {
    return !quiz->EffectButton1->isEnabled() && !quiz->EffectButton2->isEnabled() &&
           quiz->EffectButton3->isHidden() && quiz->EffectButton4->isHidden();
}

}  // namespace

class TQuizWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void eachGateOpensItsQuizOnPageOneWithNothingOffered_data() {
        QTest::addColumn<int>("section");
        for (const TQuizNames& q : Quizzes) QTest::addRow("section %d", q.Section) << q.Section;
    }
    void eachGateOpensItsQuizOnPageOneWithNothingOffered() {
        QFETCH(int, section);
        const TQuizNames& names = Quizzes[section - 1];
        TLessonFixture fixture;
        TQuizForm* quiz = OpenThroughTheory(fixture, section);
        QVERIFY(quiz != nullptr);
        QVERIFY(quiz->isVisible());
        QVERIFY(quiz->windowState() & Qt::WindowMaximized);
        QCOMPARE(quiz->Caption(), QString::fromUtf8(names.Caption));
        QCOMPARE(SeenPanel(quiz), QStringLiteral("Panel1"));
        QVERIFY(ShowsNothingOffered(quiz));
        // The theory waits beneath, already on the gate page.
        QVERIFY(fixture.Lesson->Form2->isVisible());
        QCOMPARE(int(fixture.Lesson->Form2->Navigator.TheoryPage), names.GatePage);
        // No title-bar buttons, and the window manager's close request is refused.
        QVERIFY(!quiz->HasTitleButtons());
        QVERIFY(!(quiz->windowFlags() & Qt::WindowCloseButtonHint));
        QCloseEvent close;
        QApplication::sendEvent(quiz, &close);
        QVERIFY(quiz->isVisible());
        QCOMPARE(quiz->CloseCount(), 0);
        for (int s = 1; s <= 3; ++s)
            QCOMPARE(Attempts(fixture, s, 1) + Attempts(fixture, s, 2), s < section ? 2 : 0);
    }

    // Every box of both pages runs the refresh: alone it enables its page's "Ответ", cleared
    // again it disables it; a grayed box enables nothing.
    void everyBoxEnablesItsPagesAnswerWhileTicked_data() {
        eachGateOpensItsQuizOnPageOneWithNothingOffered_data();
    }
    void everyBoxEnablesItsPagesAnswerWhileTicked() {
        QFETCH(int, section);
        TLessonFixture fixture;
        TQuizForm* quiz = ShowQuiz(fixture, section);
        for (int page = 1; page <= 2; ++page) {
            TEffectButton* answer = page == 1 ? quiz->EffectButton1 : quiz->EffectButton2;
            TEffectButton* other = page == 1 ? quiz->EffectButton2 : quiz->EffectButton1;
            const bool otherEnabled = other->isEnabled();
            for (int box = 0; box < QuizBoxesPerPage; ++box) {
                const int number = TSectionQuiz::BoxNumber(page, box);
                QCheckBox* check = quiz->CheckBox(number);
                if (TSectionQuiz::HasGrayedState(section, page, box)) {
                    QVERIFY(Click(check));
                    QCOMPARE(check->checkState(), Qt::PartiallyChecked);
                    QVERIFY2(!answer->isEnabled(), qPrintable(BoxName(number)));
                }
                QVERIFY(Click(check));
                QCOMPARE(check->checkState(), Qt::Checked);
                QVERIFY2(answer->isEnabled(), qPrintable(BoxName(number)));
                QCOMPARE(other->isEnabled(), otherEnabled);
                QVERIFY(Click(check));
                QCOMPARE(check->checkState(), Qt::Unchecked);
                QVERIFY2(!answer->isEnabled(), qPrintable(BoxName(number)));
            }
            // A disabled "Ответ" cannot be pressed: nothing is counted.
            Click(answer);
            QCOMPARE(int(Attempts(fixture, section, page)), 0);
            if (page == 1) {
                QVERIFY(AnswerRight(quiz, section, 1));
                QVERIFY(Click(quiz, Quizzes[section - 1].ToPage2));
                QCOMPARE(SeenPanel(quiz), QStringLiteral("Panel2"));
            }
        }
        QCOMPARE(fixture.Boxes.size(), size_t(1));
    }

    void judgesPageOneAndCountsEveryPress_data() {
        QTest::addColumn<int>("section");
        QTest::addColumn<QList<int>>("ticks");  // a negative number: that box clicked once (grayed)
        QTest::addColumn<QString>("verdict");   // empty: no box at all
        QTest::addRow("four keys: no message, no arrow") << 1 << QList<int>{16, 20, 22, 27} << QString();
        QTest::addRow("five keys and a wrong box") << 1 << QList<int>{16, 20, 22, 27, 30, 21} << Wrong;
        QTest::addRow("the key and another option of one question")
            << 2 << QList<int>{17, 18, 19, 22, 27, 28} << Wrong;
        QTest::addRow("a wrong box alone") << 3 << QList<int>{17} << Wrong;
        QTest::addRow("grayed 2 counts as not ticked") << 1 << QList<int>{16, 20, 22, 27, 30, -19} << Right;
        QTest::addRow("the five keys of section 2") << 2 << QList<int>{18, 19, 22, 27, 28} << Right;
        QTest::addRow("the five keys of section 3") << 3 << QList<int>{16, 21, 22, 25, 29} << Right;
    }
    void judgesPageOneAndCountsEveryPress() {
        QFETCH(int, section);
        QFETCH(QList<int>, ticks);
        QFETCH(QString, verdict);
        TLessonFixture fixture;
        TQuizForm* quiz = ShowQuiz(fixture, section);
        const QString arrowName = QString::fromLatin1(Quizzes[section - 1].ToPage2);
        TEffectButton* arrow = Find<TEffectButton>(quiz, arrowName);
        std::vector<bool> arrowShownDuringBox;
        SetMessageBoxObserver([&](const TShownBox& box) {
            fixture.Boxes.push_back(box);
            arrowShownDuringBox.push_back(!arrow->isHidden());
        });
        for (int tick : ticks) {
            QVERIFY(ClickTo(quiz, std::abs(tick), tick < 0 ? Qt::PartiallyChecked : Qt::Checked));
        }
        const QString caption = quiz->Caption();

        for (int press = 1; press <= 2; ++press) {
            QVERIFY(Click(quiz->EffectButton1));
            QCOMPARE(int(Attempts(fixture, section, 1)), press);
            QCOMPARE(fixture.Boxes.size(), size_t(verdict.isEmpty() ? 0 : press));
            if (!verdict.isEmpty()) {
                QCOMPARE(fixture.Boxes.back().Kind, TBoxKind::System);
                QCOMPARE(fixture.Boxes.back().Title, QStringLiteral("Результат"));
                QCOMPARE(fixture.Boxes.back().Text, verdict);
                QVERIFY(!arrowShownDuringBox.front());
            }
            QCOMPARE(!arrow->isHidden(), verdict == Right);
        }
        QCOMPARE(SeenPanel(quiz), QStringLiteral("Panel1"));
        QCOMPARE(quiz->Caption(), caption);
        for (int s = 1; s <= 3; ++s) {
            for (int page = 1; page <= 2; ++page) {
                if (s != section || page != 1) QCOMPARE(int(Attempts(fixture, s, page)), 0);
            }
        }
    }

    // Any box click takes back the arrow of a right answer, on either page; "Ответ" has to be
    // pressed again, and that press counts.
    void aBoxClickTakesBackTheArrow_data() { eachGateOpensItsQuizOnPageOneWithNothingOffered_data(); }
    void aBoxClickTakesBackTheArrow() {
        QFETCH(int, section);
        const TQuizNames& names = Quizzes[section - 1];
        TLessonFixture fixture;
        TQuizForm* quiz = ShowQuiz(fixture, section);
        TEffectButton* toPage2 = Find<TEffectButton>(quiz, QString::fromLatin1(names.ToPage2));
        TEffectButton* toTheory = Find<TEffectButton>(quiz, QString::fromLatin1(names.ToTheory));

        QVERIFY(AnswerRight(quiz, section, 1));
        QVERIFY(!toPage2->isHidden());
        const int wrong = WrongBox(section, 1);
        QVERIFY(ClickTo(quiz, wrong, Qt::Checked));
        QVERIFY(toPage2->isHidden());
        QVERIFY(ClickTo(quiz, wrong, Qt::Unchecked));
        QVERIFY(toPage2->isHidden());
        QVERIFY(Click(quiz->EffectButton1));
        QCOMPARE(int(Attempts(fixture, section, 1)), 2);
        QVERIFY(Click(toPage2));
        QVERIFY(!toPage2->isHidden());

        // The boxes of page 2 refresh page 1 as well: its arrow, left shown behind, goes.
        QVERIFY(AnswerRight(quiz, section, 2));
        QVERIFY(toPage2->isHidden());
        QVERIFY(!toTheory->isHidden());
        QVERIFY(ClickTo(quiz, WrongBox(section, 2), Qt::Checked));
        QVERIFY(toTheory->isHidden());
        QVERIFY(quiz->EffectButton1->isEnabled());
        QVERIFY(quiz->EffectButton2->isEnabled());
        QCOMPARE(fixture.Boxes.size(), size_t(3));
        for (const TShownBox& box : fixture.Boxes) QCOMPARE(box.Text, Right);
    }

    // Only page 2 of the first quiz writes its attempt count into the caption, before the verdict.
    void thePressesOfTheFirstQuizsPageTwoBecomeItsCaption_data() {
        eachGateOpensItsQuizOnPageOneWithNothingOffered_data();
    }
    void thePressesOfTheFirstQuizsPageTwoBecomeItsCaption() {
        QFETCH(int, section);
        const TQuizNames& names = Quizzes[section - 1];
        TLessonFixture fixture;
        TQuizForm* quiz = ShowQuiz(fixture, section);
        std::vector<QString> captionsDuringBox;
        SetMessageBoxObserver([&](const TShownBox& box) {
            fixture.Boxes.push_back(box);
            captionsDuringBox.push_back(quiz->Caption());
        });
        const QString caption = QString::fromUtf8(names.Caption);
        QVERIFY(ClickTo(quiz, WrongBox(section, 1), Qt::Checked));
        QVERIFY(Click(quiz->EffectButton1));
        QVERIFY(ClickTo(quiz, WrongBox(section, 1), Qt::Unchecked));
        QVERIFY(AnswerRight(quiz, section, 1));
        QCOMPARE(quiz->Caption(), caption);
        QVERIFY(Click(quiz, names.ToPage2));

        QVERIFY(ClickTo(quiz, WrongBox(section, 2), Qt::Checked));
        for (int press = 0; press < 3; ++press) QVERIFY(Click(quiz->EffectButton2));
        QCOMPARE(int(Attempts(fixture, section, 2)), 3);
        const std::vector<QString> expected = section == 1
                                                  ? std::vector<QString>{caption, caption, "1", "2", "3"}
                                                  : std::vector<QString>(5, caption);
        QCOMPARE(captionsDuringBox, expected);
        QCOMPARE(quiz->Caption(), section == 1 ? QStringLiteral("3") : caption);
        QCOMPARE(fixture.Boxes.back().Text, Wrong);
    }

    // Passing both pages of each quiz, from the real theory window, leads on past the gate.
    void passingTheQuizzesLeadsTheTheoryPastEachGate() {
        TLessonFixture fixture;
        TForm2* theory = fixture.Lesson->Form2;
        const TTheoryNavigator& navigator = theory->Navigator;
        struct TAfter {
            int Page;
            int Counter;  // VpCount, VtCount, ReCount
            QString Seen;
            bool Menu;
            bool Next;
        };
        const TAfter after[] = {{4, 100, "Panel3", false, true},
                                {12, 10, "Panel4", false, true},
                                {12, 10, "Panel4", true, false}};
        for (int section = 1; section <= 3; ++section) {
            TQuizForm* quiz = section == 1 ? OpenThroughTheory(fixture, 1) : nullptr;
            if (section > 1) {
                for (int i = 0; i < (section == 2 ? 7 : 1); ++i) QVERIFY(Click(theory, "EffectButton3"));
                quiz = Quiz(fixture, section);
                QTRY_VERIFY(Application().ActiveForm() == quiz);
            }
            QVERIFY(quiz != nullptr);
            QVERIFY(ShowsNothingOffered(quiz));
            if (section == 2) {  // one wrong press on page 2 of the second quiz
                QVERIFY(AnswerRight(quiz, 2, 1));
                QVERIFY(Click(quiz, "EffectButton3"));
                QVERIFY(ClickTo(quiz, WrongBox(2, 2), Qt::Checked));
                QVERIFY(Click(quiz->EffectButton2));
                QVERIFY(ClickTo(quiz, WrongBox(2, 2), Qt::Unchecked));
                QVERIFY(AnswerRight(quiz, 2, 2));
                QVERIFY(Click(quiz, "EffectButton4"));
            } else {
                QVERIFY(PassQuiz(fixture, section));
            }
            const TAfter& expected = after[section - 1];
            const int counter = section == 1   ? navigator.VpCount
                                : section == 2 ? navigator.VtCount
                                               : navigator.ReCount;
            QVERIFY(!quiz->isVisible());
            QCOMPARE(quiz->CloseCount(), 1);
            QVERIFY(theory->isVisible());
            QTRY_VERIFY(Application().ActiveForm() == theory);
            QCOMPARE(int(navigator.TheoryPage), expected.Page);
            QCOMPARE(counter, expected.Counter);
            QWidget* seen = theory->childAt(360, 280);
            QWidget* area = theory->findChild<QWidget*>("ClientArea", Qt::FindDirectChildrenOnly);
            while (seen != nullptr && seen->parentWidget() != theory && seen->parentWidget() != area)
                seen = seen->parentWidget();
            QCOMPARE(seen->objectName(), expected.Seen);
            QCOMPARE(!theory->EffectButton1->isHidden(), expected.Menu);
            QCOMPARE(!theory->EffectButton3->isHidden(), expected.Next);
        }
        const std::array<uint8_t, 6> attempts{1, 1, 1, 2, 1, 1};
        QCOMPARE(fixture.Lesson->State.QuizAttempts, attempts);
        std::vector<QString> texts;
        for (const TShownBox& box : fixture.Boxes) texts.push_back(box.Text);
        std::vector<QString> expectedTexts(6, Right);
        expectedTexts.insert(expectedTexts.begin() + 3, Wrong);
        QCOMPARE(texts, expectedTexts);
    }

    // Opened again by its gate after the counter has wrapped, a quiz shows page 2 as the student
    // left it; the first quiz takes its arrows back on that activation, the others keep theirs.
    void aGateThatOpensItsQuizAgainFindsPageTwoAsLeft_data() {
        eachGateOpensItsQuizOnPageOneWithNothingOffered_data();
    }
    void aGateThatOpensItsQuizAgainFindsPageTwoAsLeft() {
        QFETCH(int, section);
        const TQuizNames& names = Quizzes[section - 1];
        TLessonFixture fixture;
        TForm2* theory = fixture.Lesson->Form2;
        TQuizForm* quiz = OpenThroughTheory(fixture, section);
        QVERIFY(quiz != nullptr);
        QVERIFY(PassQuiz(fixture, section));
        QTRY_VERIFY(Application().ActiveForm() == theory);

        // The gate's counter as it stands after wrapping round to the value before its first run.
        TTheoryNavigator& navigator = theory->Navigator;
        (section == 1 ? navigator.VpCount : section == 2 ? navigator.VtCount : navigator.ReCount) = 0;
        // Back onto the gate page; from the last page, which has no Next arrow, by way of page 11.
        QVERIFY(Click(theory, "EffectButton2"));
        for (int i = 0; section == 3 && i < 2; ++i) QVERIFY(Click(theory, "EffectButton3"));
        QCOMPARE(int(navigator.TheoryPage), names.GatePage);
        QTRY_VERIFY(Application().ActiveForm() == quiz);

        QCOMPARE(SeenPanel(quiz), QStringLiteral("Panel2"));
        for (int number : KeyBoxes(section, 2)) QCOMPARE(quiz->CheckBox(number)->checkState(), Qt::Checked);
        QVERIFY(quiz->EffectButton2->isEnabled());
        QCOMPARE(Find<TEffectButton>(quiz, QString::fromLatin1(names.ToTheory))->isHidden(), section == 1);
        QVERIFY(Find<TEffectButton>(quiz, QString::fromLatin1(names.ToPage2))->isHidden());
    }

    void aPictureMissingOnTheWayBackLeavesTheQuizClosedAndTheTheoryShown() {
        TLessonFixture fixture;
        TForm2* theory = fixture.Lesson->Form2;
        TQuizForm* quiz = OpenThroughTheory(fixture, 1);
        QVERIFY(quiz != nullptr);
        QVERIFY(fixture.Remove(QStringLiteral("Рисунки/r2.jpg")));
        QVERIFY(PassQuiz(fixture, 1));
        QCOMPARE(fixture.Boxes.size(), size_t(3));
        QCOMPARE(fixture.Boxes.back().Kind, TBoxKind::Error);
        QVERIFY(fixture.Boxes.back().Text.contains(QStringLiteral("r2.jpg")));
        QVERIFY(!quiz->isVisible());
        QVERIFY(theory->isVisible());
        QCOMPARE(int(theory->Navigator.TheoryPage), 4);
        QCOMPARE(int(theory->Navigator.VpCount), 100);
        // The theory goes on from there.
        QVERIFY(Click(theory, "EffectButton3"));
        QCOMPARE(int(theory->Navigator.TheoryPage), 5);
        QCOMPARE(fixture.Boxes.size(), size_t(3));
    }

    // Readable pages: every question line fits its label without wrapping, every box is as wide as
    // its caption, and no box or button covers another control of its page.
    void everyLabelAndBoxShowsItsWholeText() {
        TLessonFixture fixture;
        for (const TQuizNames& names : Quizzes) {
            TQuizForm* quiz = Quiz(fixture, names.Section);
            // Sizes that depend on the fonts are final once the window has settled its fonts, as
            // it does before it is first shown.
            quiz->SettleFonts();
            for (int page = 1; page <= 2; ++page) {
                for (int q = 1; q <= QuizQuestionsPerPage; ++q) {
                    const int number = (page - 1) * QuizQuestionsPerPage + q;
                    TLabel3DF* label = Find<TLabel3DF>(quiz, QStringLiteral("Label3DF%1").arg(number));
                    QCOMPARE(label, quiz->Labels[static_cast<size_t>(number - 1)]);
                    const QString text = label->Caption().replace("\r\n", "\n");
                    QCOMPARE(text,
                             QString::fromStdString(TSectionQuiz::Question(names.Section, page, q).Label)
                                 .replace("\r\n", "\n"));
                    const QFontMetrics metrics(label->font());
                    const int lines =
                        metrics.boundingRect(QRect(0, 0, label->width() - 2, 1000), Qt::TextWordWrap, text)
                            .height() /
                        metrics.lineSpacing();
                    QCOMPARE(lines, int(text.count('\n')) + 1);
                    QVERIFY(label->height() >= lines * 16);
                }
                QWidget* panel = Find<QWidget>(quiz, page == 1 ? "Panel1" : "Panel2");
                std::vector<QWidget*> controls;
                for (int box = 0; box < QuizBoxesPerPage; ++box) {
                    QCheckBox* check = quiz->CheckBox(TSectionQuiz::BoxNumber(page, box));
                    QCOMPARE(check->parentWidget(), panel);
                    QCOMPARE(check->text(),
                             QString::fromStdString(TSectionQuiz::BoxCaption(names.Section, page, box)));
                    QVERIFY2(check->width() >= check->sizeHint().width(), qPrintable(check->objectName()));
                    controls.push_back(check);
                }
                controls.push_back(page == 1 ? quiz->EffectButton1 : quiz->EffectButton2);
                controls.push_back(
                    Find<QWidget>(quiz, QString::fromLatin1(page == 1 ? names.ToPage2 : names.ToTheory)));
                for (size_t i = 0; i < controls.size(); ++i) {
                    QVERIFY(panel->rect().contains(controls[i]->geometry()));
                    for (size_t j = i + 1; j < controls.size(); ++j) {
                        QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                                 qPrintable(controls[i]->objectName() + " " + controls[j]->objectName()));
                    }
                }
            }
        }
    }

    // Each question and box shows the font and colours of its page as soon as the window exists:
    // the questions and boxes in bold 13 pixels (the first quiz's boxes in 16, but for five long
    // captions), the boxes white on the page's panel, but for the first quiz's "RJ 45" and
    // "RS 434" in the panel's colour, and all with the window's text colour.
    void everyQuestionAndBoxShowsItsPagesFontAndColours_data() {
        eachGateOpensItsQuizOnPageOneWithNothingOffered_data();
    }
    void everyQuestionAndBoxShowsItsPagesFontAndColours() {
        QFETCH(int, section);
        TLessonFixture fixture;
        TQuizForm* quiz = Quiz(fixture, section);
        const QColor text = quiz->palette().color(QPalette::WindowText);
        for (TLabel3DF* label : quiz->Labels) {
            QCOMPARE(label->font().family(), QStringLiteral("Liberation Sans"));
            QCOMPARE(label->font().pixelSize(), 13);
            QCOMPARE(label->font().weight(), QFont::Bold);
        }
        for (int number = 1; number <= 30; ++number) {
            QCheckBox* box = quiz->CheckBox(number);
            const bool small = number == 3 || number == 11 || (number >= 25 && number <= 27);
            const bool panelColoured = section == 1 && (number == 28 || number == 29);
            const QColor panel = box->parentWidget()->palette().color(QPalette::Window);
            QCOMPARE(panel, QColor(240, 240, 240));
            QCOMPARE(box->font().family(), QStringLiteral("Liberation Sans"));
            QCOMPARE(box->font().pixelSize(), section == 1 && !small ? 16 : 13);
            QCOMPARE(box->font().weight(), QFont::Bold);
            for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
                QCOMPARE(box->palette().color(role), panelColoured ? panel : QColor(Qt::white));
            QVERIFY(box->autoFillBackground());
            QCOMPARE(box->palette().color(QPalette::WindowText), text);
        }
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Application();
    TQuizWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "quiz_windows_qtest.moc"
