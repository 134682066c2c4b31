// One student's whole lesson through the real windows, with real clicks and keys only: registration,
// the introduction, the theory with its three quizzes, the bench, the task and the final test, to
// the log the lesson leaves behind.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTimer>
#include <QtTest>
#include <array>
#include <cmath>
#include <functional>
#include <limits>

#include "bench/Unit4.h"
#include "bench/Unit6.h"
#include "bench/Unit7.h"
#include "lesson_fixture.h"
#include "platform/application.h"
#include "platform/paths.h"
#include "platform/picture.h"
#include "shell/Unit1.h"
#include "shell/Unit9.h"
#include "task/Unit5.h"
#include "test/Unit3.h"
#include "test/Unit8.h"
#include "test/test_bank.h"
#include "theory/Unit10.h"
#include "theory/Unit11.h"
#include "theory/Unit12.h"
#include "theory/Unit2.h"

using namespace ortex;
using ortex::testing::TLessonFixture;
using ortex::testing::TypeText;

// Ends the calling function at once when a check inside the call has failed.
#define STAGE(call)                             \
    do {                                        \
        call;                                   \
        if (QTest::currentTestFailed()) return; \
    } while (false)

namespace {

#include "student_answers.inc"

const QString Right = QStringLiteral("Верно! Нажмите Ок для продолжения.");
const QString Wrong = QStringLiteral("Не верно! Думайте еще.");

// The registration as typed, and the three lines it gives in code page 1251 with CR LF.
const QString Surname = QStringLiteral("Соколова");
const QString FirstName = QStringLiteral("Анна");
const QString Group = QStringLiteral("ИКТ-21");
const QByteArray RegistrationLines(
    "\xD1\xEE\xEA\xEE\xEB\xEE\xE2\xE0\r\n\xC0\xED\xED\xE0\r\n\xC8\xCA\xD2-21\r\n");

const std::array<const char*, CourseStageCount> DonePictures = {
    "\\Рисунки\\Button\\vv3.bmp", "\\Рисунки\\Button\\z2.3.bmp", "\\Рисунки\\Button\\z3.3.bmp",
    "\\Рисунки\\Button\\z4.3.bmp", "\\Рисунки\\Button\\Z5.3.bmp"};

// Clicks a point of a control the way the mouse does: whatever lies on top there in its window
// gets the click. A control covered by another one, or hidden, is not clicked and fails the test.
void ClickAt(QWidget* control, const QPoint& at) {
    QWidget* window = control->window();
    QWidget* hit = window->childAt(control->mapTo(window, at));
    QVERIFY2(hit == control,
             qPrintable(QStringLiteral("the click meant for %1 would hit %2")
                            .arg(control->objectName(), hit != nullptr ? hit->objectName() : "nothing")));
    // The pointer comes to the control first, as a student's does, so every click also runs the
    // buttons' fades and the message boxes shown by the handlers open over a fading button.
    QTest::mouseMove(control, at);
    QTest::mouseClick(control, Qt::LeftButton, {}, at);
}

void Click(QWidget* control) { ClickAt(control, control->rect().center()); }

// Check and option boxes are clicked on their indicator, where every style takes the click.
void ClickIndicator(QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    const QStyle::SubElement element = qobject_cast<QCheckBox*>(button) != nullptr
                                           ? QStyle::SE_CheckBoxIndicator
                                           : QStyle::SE_RadioButtonIndicator;
    ClickAt(button, button->style()->subElementRect(element, &option, button).center());
}

// Opens the list, moves to the item and takes it with Enter.
void Pick(TComboBox* list, const QString& item) {
    const int index = list->findText(item);
    QVERIFY2(index >= 0, qPrintable(item));
    list->showPopup();
    QAbstractItemView* view = list->view();
    view->setCurrentIndex(list->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
}

bool BecomesActive(TForm* form) {
    return QTest::qWaitFor([form] { return Application().ActiveForm() == form; });
}

// Runs step once form runs its modal loop and has had its activation notice.
void WhenActive(TForm* form, std::function<void()> step, int rounds = 5000) {
    QTimer::singleShot(0, qApp, [=] {
        if ((form->InModalLoop() && Application().ActiveForm() == form) || rounds == 0)
            step();
        else
            WhenActive(form, step, rounds - 1);
    });
}

QString Describe(const TShownBox& box) {
    const char* kind = box.Kind == TBoxKind::System ? "system"
                       : box.Kind == TBoxKind::Info ? "info"
                                                    : "error";
    return QStringLiteral("%1 | %2 | %3").arg(QString::fromLatin1(kind), box.Title, box.Text);
}

QString Verdict(const QString& text) { return QStringLiteral("system | Результат | ") + text; }

QString WithoutCr(QString text) { return text.remove('\r'); }

// The quiz windows' arrows: to page 2 and back to the theory, by section.
struct TArrows {
    const char* ToPage2;
    const char* ToTheory;
};
const TArrows QuizArrows[] = {{"EffectButton4", "EffectButton3"},
                              {"EffectButton3", "EffectButton4"},
                              {"EffectButton3", "EffectButton4"}};

class TStudent {
public:
    TStudent() {
        L = Fixture.Lesson.get();
        Main = L->Form1;
        // The test ticks the question timer itself; a real tick must never come in between.
        L->Form3->Timer1->SetInterval(std::numeric_limits<int>::max());
        for (int stage = csIntro; stage <= csTest; ++stage) {
            FLeaveBefore[stage] = Main->StageButton(TCourseStage(stage))->LeaveImage();
            FEnterBefore[stage] = Main->StageButton(TCourseStage(stage))->EnterImage();
        }
        // A modal window that a failed step left open is closed, so that the test ends.
        QObject::connect(&FWatchdog, &QTimer::timeout, [this] {
            Stuck = true;
            for (TForm* form : {static_cast<TForm*>(L->Form8), static_cast<TForm*>(L->Form3),
                                static_cast<TForm*>(L->Form4)}) {
                if (form->InModalLoop()) form->Close();
            }
        });
        FWatchdog.start(120000);
    }

    // The menu as the student finds it on coming back: the first shown stage buttons visible, the
    // first done ones with their done pictures as entered faces, the others with the pictures they
    // started with; the faces shown without the pointer never change.
    void CheckMenu(int shown, int done) {
        QVERIFY(Main->isVisible());
        QVERIFY(Main->isEnabled());
        QTRY_COMPARE(Application().ActiveForm(), static_cast<TForm*>(Main));
        for (int stage = csIntro; stage <= csTest; ++stage) {
            TEffectButton* button = Main->StageButton(TCourseStage(stage));
            const QByteArray name = button->objectName().toLatin1();
            QVERIFY2(button->isVisible() == (stage < shown), name);
            QVERIFY2(L->State.Done[stage] == (stage < done), name);
            const TBitmap expected =
                stage < done ? LoadPictureFile(WorkPath(DonePictures[stage])).Image : FEnterBefore[stage];
            QVERIFY2(button->EnterImage() == expected, name);
            QVERIFY2(button->LeaveImage() == FLeaveBefore[stage], name);
        }
    }

    void CheckBoxesSoFar() {
        QStringList seen;
        for (const TShownBox& box : Fixture.Boxes) seen << Describe(box);
        QCOMPARE(seen, ExpectedBoxes);
    }

    void Register() {
        Main->Show();
        QVERIFY(BecomesActive(Main));
        STAGE(Click(Main->EffectButton10));  // "Начать работу"
        QVERIFY(Main->Panel4->isVisible());
        for (auto [edit, text] :
             {std::pair{Main->Edit1, Surname}, {Main->Edit2, FirstName}, {Main->Edit3, Group}}) {
            STAGE(Click(edit));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
            TypeText(edit, text);
        }
        STAGE(Click(Main->EffectButton11));  // "Готово"
        QVERIFY(!Main->Panel1->isVisible());
        QCOMPARE(Fixture.ReadFile("Test.txt"), RegistrationLines);
        STAGE(CheckMenu(1, 0));
        CheckBoxesSoFar();
    }

    void Introduction() {
        TForm9* intro = L->Form9;
        STAGE(Click(Main->EffectButton1));  // "Введение"
        QVERIFY(BecomesActive(intro));
        QCOMPARE(intro->WebBrowser1->CurrentFile(), ExePath("html\\Vved1.htm"));
        QVERIFY(intro->EffectButton3->isHidden());
        const std::pair<TEffectButton*, const char*> pages[] = {{intro->EffectButton1, "html\\Vved2.htm"},
                                                                {intro->EffectButton2, "html\\Vved.htm"},
                                                                {intro->EffectButton5, "html\\Sertif.htm"}};
        for (const auto& [button, page] : pages) {
            QVERIFY(intro->EffectButton3->isHidden());
            STAGE(Click(button));
            QCOMPARE(intro->WebBrowser1->CurrentFile(), ExePath(page));
        }
        STAGE(Click(intro->EffectButton3));  // "Меню"
        QVERIFY(!intro->isVisible());
        STAGE(CheckMenu(2, 1));
        CheckBoxesSoFar();
    }

    // Ticks or clears a box by clicking it until it shows the wanted state.
    void ClickTo(QCheckBox* box, Qt::CheckState wanted) {
        QVERIFY(box != nullptr);
        for (int i = 0; i < 3 && box->checkState() != wanted; ++i) STAGE(ClickIndicator(box));
        QCOMPARE(box->checkState(), wanted);
    }

    // The box of a question on a quiz page that holds its right option, or the first other one.
    // The student reads the question's label and the boxes' captions.
    QCheckBox* OptionBox(TQuizForm* quiz, int page, int question, bool right) {
        const QString label =
            WithoutCr(quiz->Labels[static_cast<size_t>((page - 1) * 5 + question - 1)]->Caption());
        const TQuizAnswer* answer = nullptr;
        for (const TQuizAnswer& a : QuizAnswers) {
            if (WithoutCr(QString::fromUtf8(a.Label)) == label) answer = &a;
        }
        if (answer == nullptr) {
            qWarning("a question the student does not know: %s", qPrintable(label));
            return nullptr;
        }
        const int first = (page == 1 ? 16 : 1) + 3 * (question - 1);
        for (int number = first; number < first + 3; ++number) {
            QCheckBox* box = quiz->CheckBox(number);
            if ((box->text() == QString::fromUtf8(answer->Key)) == right) return box;
        }
        qWarning("no box for the question %s", qPrintable(label));
        return nullptr;
    }

    // Answers a page: ticks the right option of every question, or a wrong one for the question
    // wrongQuestion (0 for none), and presses "Ответ".
    void AnswerPage(TQuizForm* quiz, int page, int wrongQuestion) {
        for (int question = 1; question <= 5; ++question) {
            QCheckBox* box = OptionBox(quiz, page, question, question != wrongQuestion);
            QVERIFY(box != nullptr);
            STAGE(ClickTo(box, Qt::Checked));
        }
        STAGE(Click(page == 1 ? quiz->EffectButton1 : quiz->EffectButton2));
    }

    // Both pages of a quiz; with wrongOnPage2, page 2 is first answered with one wrong option,
    // which is then put right.
    void PassQuiz(TQuizForm* quiz, int section, bool wrongOnPage2) {
        const TArrows& arrows = QuizArrows[section - 1];
        for (int page = 1; page <= 2; ++page) {
            if (page == 2 && wrongOnPage2) {
                STAGE(AnswerPage(quiz, 2, 1));
                ExpectedBoxes << Verdict(Wrong);
                STAGE(CheckBoxesSoFar());
                QVERIFY(quiz->findChild<QWidget*>(arrows.ToTheory)->isHidden());
                STAGE(ClickTo(OptionBox(quiz, 2, 1, false), Qt::Unchecked));
                STAGE(ClickTo(OptionBox(quiz, 2, 1, true), Qt::Checked));
                STAGE(Click(quiz->EffectButton2));
            } else {
                STAGE(AnswerPage(quiz, page, 0));
            }
            ExpectedBoxes << Verdict(Right);
            STAGE(CheckBoxesSoFar());
            STAGE(Click(quiz->findChild<QWidget*>(page == 1 ? arrows.ToPage2 : arrows.ToTheory)));
        }
        QVERIFY(!quiz->isVisible());
    }

    // Next through the whole theory; each quiz that opens on the way is passed, the first one with
    // one wrong answer on its page 2.
    void Theory() {
        TForm2* theory = L->Form2;
        STAGE(Click(Main->EffectButton2));  // "Теория"
        QVERIFY(BecomesActive(theory));
        QCOMPARE(int(theory->Navigator.TheoryPage), 1);
        QStringList seen;
        const std::array<TQuizForm*, 3> quizzes{L->Form10, L->Form11, L->Form12};
        for (int press = 0; press < 20 && !theory->EffectButton3->isHidden(); ++press) {
            STAGE(Click(theory->EffectButton3));  // Next
            seen << QString::number(theory->Navigator.TheoryPage);
            for (int section = 1; section <= 3; ++section) {
                TQuizForm* quiz = quizzes[section - 1];
                if (!quiz->isVisible()) continue;
                seen << QStringLiteral("quiz %1").arg(section);
                QVERIFY(BecomesActive(quiz));
                STAGE(PassQuiz(quiz, section, section == 1));
                QVERIFY(BecomesActive(theory));
                seen << QString::number(theory->Navigator.TheoryPage);
            }
        }
        QCOMPARE(seen.join(' '), QStringLiteral("2 3 quiz 1 4 5 6 7 8 9 10 11 quiz 2 12 13 quiz 3 12"));
        QCOMPARE(L->Form10->Caption(), QStringLiteral("2"));  // the presses on its page 2
        STAGE(Click(theory->EffectButton1));                  // "Меню"
        QVERIFY(!theory->isVisible());
        STAGE(CheckMenu(3, 2));
        CheckBoxesSoFar();
    }

    // Runs step inside form's modal loop. A step ends by asking form to close; one that does not
    // (a check failed on the way) has it closed here, so that the test goes on.
    void InModal(TForm* form, std::function<void()> step) {
        WhenActive(form, [this, form, step = std::move(step)] {
            step();
            if (form->InModalLoop() && form->ModalResult() == mrNone) {
                Stuck = true;
                form->Close();
            }
        });
    }

    void Bench() {
        TForm4* bench = L->Form4;
        TForm6* level = L->Form6;
        TForm7* loop = L->Form7;
        QString instruction;
        QStringList readings;
        bool menuOffered = false;
        InModal(bench, [&] {
            QVERIFY(!Main->isEnabled());
            STAGE(Click(bench->EffectButton2));  // "Шлейф"
            QVERIFY(loop->isVisible());
            STAGE(ClickIndicator(loop->RadioButton2));
            STAGE(Click(loop->EffectButton1));  // "Готово"
            QVERIFY(!loop->isVisible());
            STAGE(Pick(bench->ComboBox2, QStringLiteral("1 ")));
            QVERIFY(level->isVisible());
            STAGE(ClickIndicator(level->RadioButton4));
            QVERIFY(!level->isVisible());
            STAGE(Pick(bench->ComboBox3, QStringLiteral("-13 дБ")));
            // The response, frequency by frequency down the list.
            for (int item = 0; item < bench->ComboBox1->count(); ++item) {
                const QString frequency = bench->ComboBox1->itemText(item);
                STAGE(Pick(bench->ComboBox1, frequency));
                QCOMPARE(bench->Label10->text(), frequency);  // the generator
                readings << frequency + ": " + bench->Label1->text();
            }
            instruction = bench->sLabelFX5->Caption();
            menuOffered = !bench->EffectButton1->isHidden();
            STAGE(Click(bench->EffectButton1));  // "Меню"
        });
        STAGE(Click(Main->EffectButton3));  // "Измерение АЧХ"; returns when the bench has closed
        QVERIFY(!Stuck);
        QCOMPARE(instruction, QStringLiteral("6. Запишиье результат и переходите к другому разделу"));
        // Each reading lies within the spread around the channel's level at its frequency, in
        // tenths of a decibel, written with the program's decimal separator.
        QCOMPARE(readings.size(), qsizetype(std::size(ChannelResponse)));
        for (qsizetype i = 0; i < readings.size(); ++i) {
            const TResponse& response = ChannelResponse[i];
            const QString prefix = QString::fromUtf8(response.Frequency) + ": ";
            const QString& reading = readings[i];
            QVERIFY2(reading.startsWith(prefix) && reading.endsWith(QStringLiteral(" Дб")),
                     qPrintable(reading));
            QString number = reading.mid(prefix.size()).chopped(3);
            QVERIFY2(!number.contains('.') || L->Format.DecimalSeparator == '.', qPrintable(reading));
            number.replace(QChar(L->Format.DecimalSeparator), QChar('.'));
            bool converts = false;
            const double tenths = number.toDouble(&converts) * 10;
            QVERIFY2(converts, qPrintable(reading));
            QVERIFY2(std::abs(tenths - std::round(tenths)) < 1e-6, qPrintable(reading));
            QVERIFY2(std::abs(tenths - response.Level * 10) <= response.Spread * 10 + 1e-6,
                     qPrintable(reading));
        }
        QVERIFY(menuOffered);
        QVERIFY(!bench->isVisible());
        QVERIFY(!loop->isVisible());
        QVERIFY(!level->isVisible());
        STAGE(CheckMenu(4, 3));
        CheckBoxesSoFar();
    }

    // Reads the load on screen, works out the counts and enters them along the Enter chain.
    void Task() {
        TForm5* task = L->Form5;
        STAGE(Click(Main->EffectButton4));  // "Задача"
        QVERIFY(BecomesActive(task));
        QVERIFY(task->EffectButton2->isHidden());
        const TTaskAnswer* answer = nullptr;
        for (const TTaskAnswer& a : TaskAnswers) {
            if (task->Label10->text() == QString::number(a.Transit) &&
                task->Label12->text() == QString::number(a.Digital) &&
                task->Label13->text() == QString::number(a.Exchange))
                answer = &a;
        }
        QVERIFY2(answer != nullptr, qPrintable(task->Label10->text() + " " + task->Label12->text() + " " +
                                               task->Label13->text()));
        const std::array<TEdit*, EntryCount> entries{task->Edit1, task->Edit2, task->Edit3, task->Edit4,
                                                     task->Edit5, task->Edit6, task->Edit7};
        STAGE(Click(task->Edit1));
        for (int entry : {1, 7, 4, 2, 5, 3, 6}) {
            TEdit* edit = entries[static_cast<size_t>(entry - 1)];
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
            QCOMPARE(edit->text(), QStringLiteral("0"));
            QTest::keyClick(edit, Qt::Key_Backspace);
            TypeText(edit, QString::number(answer->Counts[static_cast<size_t>(entry - 1)]));
            QTest::keyClick(edit, Qt::Key_Return);
        }
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(task->EffectButton1));
        STAGE(Click(task->EffectButton1));  // "Готово"
        ExpectedBoxes << Verdict(QStringLiteral("Правильно"));
        STAGE(CheckBoxesSoFar());
        STAGE(Click(task->EffectButton2));  // "Меню"
        QVERIFY(!task->isVisible());
        STAGE(CheckMenu(5, 4));
        CheckBoxesSoFar();
    }

    // Answers the question on screen from the bank's key, or with another option; takes its time
    // over the question when slow, up to the last tick before the time runs out.
    void AnswerQuestion(int number, bool right, bool slow) {
        TForm3* test = L->Form3;
        QCOMPARE(test->GroupBox1->title(), QString::number(number));
        const QString question = test->Memo1->toPlainText();
        const std::array<QRadioButton*, 3> options{test->RadioButton1, test->RadioButton2,
                                                   test->RadioButton3};
        const TTestItem* item = nullptr;
        for (int n = 1; n <= TTestBank::Count; ++n) {
            if (QString::fromStdString(FBank.Item(n).Question) == question) item = &FBank.Item(n);
        }
        QVERIFY2(item != nullptr, qPrintable(question));
        QVERIFY2(!FQuestionsSeen.contains(question), qPrintable(question));
        FQuestionsSeen << question;
        QRadioButton* choice = nullptr;
        for (size_t i = 0; i < options.size(); ++i) {
            QCOMPARE(options[i]->text(), QString::fromStdString(item->Options[i]));
            QVERIFY(!options[i]->isChecked());
            if (choice == nullptr && (options[i]->text() == QString::fromStdString(item->Key)) == right)
                choice = options[i];
        }
        QVERIFY(choice != nullptr);
        if (slow) {
            for (int tick = 0; tick < 19; ++tick) test->Timer1Timer();
            QCOMPARE(test->ProgressBar1->value(), 95);
        }
        STAGE(ClickIndicator(choice));
        QVERIFY(choice->isChecked());
        STAGE(Click(test->EffectButton1));  // "Готово"
    }

    // The final test, question 9 answered wrong unless all fifteen are to be right; then the
    // results are written to the file and the dialog's "Меню" closes the test.
    void FinalTest(int rightAnswers, const QByteArray& expectedLog) {
        TForm3* test = L->Form3;
        TForm8* result = L->Form8;
        QString counts;
        QByteArray logAfterYes;
        bool logTxtAfterYes = true;
        InModal(test, [&] {
            for (int number = 1; number <= 15; ++number) {
                if (number == 15) {
                    InModal(result, [&] {
                        QVERIFY(!test->isEnabled());
                        counts = result->Label1->text() + " / " + result->Label2->text();
                        STAGE(Click(result->EffectButton3));  // "В файл"
                        STAGE(Click(result->EffectButton1));  // "Да"
                        logAfterYes = Fixture.ReadFile("Test.exe");
                        logTxtAfterYes = Fixture.Exists("Test.txt");
                        QVERIFY(result->EffectButton3->isHidden());
                        STAGE(Click(result->EffectButton2));  // "Меню"
                    });
                }
                STAGE(AnswerQuestion(number, rightAnswers == 15 || number != 9, number == 5));
            }
        });
        STAGE(Click(Main->EffectButton5));  // "Защита"; returns when the test window has closed
        QVERIFY(!Stuck);
        QCOMPARE(counts, QStringLiteral("Правильно отвечено: %1 / Неправильно отвечено: %2")
                             .arg(rightAnswers)
                             .arg(15 - rightAnswers));
        QCOMPARE(logAfterYes, expectedLog);
        QVERIFY(!logTxtAfterYes);
        QVERIFY(!result->isVisible());
        QVERIFY(!test->isVisible());
        STAGE(CheckMenu(5, rightAnswers == 15 ? 5 : 4));
        QCOMPARE(Fixture.ReadFile("Test.exe"), expectedLog);
        QVERIFY(!Fixture.Exists("Test.txt"));
        CheckBoxesSoFar();
    }

    TLessonFixture Fixture;
    TLesson* L;
    TForm1* Main;
    QStringList ExpectedBoxes;
    // A modal window had to be closed by the test rather than by the student's last click.
    bool Stuck = false;

private:
    std::array<TBitmap, CourseStageCount> FLeaveBefore;
    std::array<TBitmap, CourseStageCount> FEnterBefore;
    QStringList FQuestionsSeen;  // fifteen different questions in one pass
    TTestBank FBank;
    QTimer FWatchdog;
};

}  // namespace

class TWholeLessonTest : public QObject {
    Q_OBJECT

private slots:
    void onePassFromRegistrationToTheWrittenLog_data() {
        QTest::addColumn<int>("rightAnswers");
        QTest::newRow("all fifteen right: every stage done") << 15;
        QTest::newRow("fourteen right: the test is not marked") << 14;
    }

    void onePassFromRegistrationToTheWrittenLog() {
        QFETCH(int, rightAnswers);
        TStudent student;
        STAGE(student.Register());
        STAGE(student.Introduction());
        STAGE(student.Theory());
        STAGE(student.Bench());
        STAGE(student.Task());
        // Quiz pages answered 1, 2, 1, 1, 1, 1 times; one start of the test; the score.
        const QByteArray expectedLog = RegistrationLines + "1\r\n2\r\n1\r\n1\r\n1\r\n1\r\n1\r\n" +
                                       QByteArray::number(rightAnswers) + "\r\n";
        STAGE(student.FinalTest(rightAnswers, expectedLog));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Application();
    TWholeLessonTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "whole_lesson_qtest.moc"
