// One student's whole lesson at a real desktop, by pointer and keys only, from registration to
// the written "Test.exe": the modal windows stay above what they block on the way, a bench
// dialog left open stays above the menu, what the program fills in is shown whole, and the
// log's bytes are checked at the end.
#include <gtest/gtest.h>

#include <QColor>
#include <algorithm>
#include <array>
#include <string>
#include <thread>

#include "desktop/desktop_fixture.h"
#include "task/config_task.h"
#include "theory/section_quiz.h"

using namespace ortex;
using namespace ortex::desktop;

namespace {

struct TQuizAnswer {
    const char* Label;
    const char* Key;
};

struct TResponse {
    const char* Frequency;
    double Level;
    double Spread;
};

struct TTaskAnswer {
    int Transit;
    int Digital;
    int Exchange;
    std::array<int, EntryCount> Counts;
};

#include "lesson/student_answers.inc"

// Where the boxes, "Ответ" and the arrow of one quiz page lie in the maximised quiz window.
struct TQuizPage {
    int PanelTop;
    std::array<int, 3> Columns;
    std::array<int, 5> Rows;
    QPoint Answer;
    QPoint Arrow;
};

struct TQuiz {
    const char* Title;
    std::array<TQuizPage, 2> Pages;
};

// clang-format off
const TQuiz Quizzes[] = {
    {"Вопросы раздела \"Структурная схема\"",
     {{{0, {33, 265, 513}, {89, 201, 313, 417, 521}, {696, 472}, {728, 128}},
       {0, {32, 200, 504}, {80, 176, 296, 416, 520}, {688, 464}, {704, 120}}}}},
    {"Вопросы раздела \"Типы соединений\"",
     {{{0, {17, 273, 521}, {89, 201, 305, 425, 521}, {704, 464}, {736, 136}},
       {3, {40, 272, 496}, {80, 176, 296, 416, 512}, {704, 483}, {720, 131}}}}},
    {"Вопросы раздела \"Описание блоков\"",
     {{{0, {33, 217, 489}, {89, 201, 305, 409, 521}, {704, 464}, {736, 136}},
       {3, {40, 312, 488}, {80, 176, 296, 416, 528}, {704, 443}, {736, 131}}}}},
};
// clang-format on

std::string WithoutCr(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// The box (0 to 14) that holds the right option of a question, as the student reads it.
int RightBox(int section, int page, int question) {
    const std::string label = WithoutCr(TSectionQuiz::Question(section, page, question).Label);
    for (const TQuizAnswer& answer : QuizAnswers) {
        if (WithoutCr(answer.Label) != label) continue;
        for (int box = 3 * (question - 1); box < 3 * question; ++box) {
            if (TSectionQuiz::BoxCaption(section, page, box) == answer.Key) return box;
        }
    }
    return -1;
}

// Registration as typed, and its three lines in code page 1251 with CR LF.
const QString Surname = QStringLiteral("Соколова");
const QString FirstName = QStringLiteral("Анна");
const QString Group = QStringLiteral("ИКТ-21");
const std::string RegistrationLines = "\xD1\xEE\xEA\xEE\xEB\xEE\xE2\xE0\r\n\xC0\xED\xED\xE0\r\n\xC8\xCA\xD2-21\r\n";

bool SameRegion(const QImage& a, const QImage& b) { return a == b; }

bool Near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) <
           tolerance;
}

// A filled label whose text runs into its right edge is cut off there. The label's extent is
// the run of its fill colour along its top row, from its left edge; the text is cut when text
// pixels stand in the label's last two columns.
bool TextCutAtRightEdge(const QImage& image, QPoint topLeft, int height, QRgb text) {
    const QRgb fill = image.pixel(topLeft.x() + 1, topLeft.y() + 1);
    int right = topLeft.x() + 1;
    while (right + 1 < image.width() && Near(image.pixel(right + 1, topLeft.y() + 1), fill, 30)) ++right;
    for (int x = right - 1; x <= right; ++x) {
        for (int y = topLeft.y() + 2; y < topLeft.y() + height; ++y) {
            if (Near(image.pixel(x, y), text, 90)) return true;
        }
    }
    return false;
}

class TStudentAtTheDesktop : public ::testing::Test {
protected:
    // Clicks that try to get a blocked window back: on its client area and, where it is not
    // covered, its title bar; then as a task bar does, by activation.
    void TryToUncover(Window blocked, Window modal, const char* what) {
        const QRect client = Desktop.ClientRect(blocked);
        const QRect frame = Desktop.FrameRect(blocked);
        const QPoint title(frame.left() + frame.width() / 2, frame.top() + (client.top() - frame.top()) / 2);
        const QRect modalFrame = Desktop.FrameRect(modal);
        std::vector<QPoint> clicks;
        for (const QPoint p : {client.bottomLeft() + QPoint(30, -10), client.bottomRight() + QPoint(-30, -10),
                               title}) {
            if (!modalFrame.contains(p) && p.y() >= 0) clicks.push_back(p);
        }
        for (const QPoint p : clicks) {
            Desktop.ClickAt(p);
            std::this_thread::sleep_for(150ms);
            EXPECT_TRUE(Desktop.WaitFor([&] { return Desktop.Top() == modal; }))
                << what << ": a click at " << p.x() << "," << p.y() << " left \"" << Desktop.Title(Desktop.Top())
                << "\" on top";
        }
        Desktop.RequestActivate(blocked);
        std::this_thread::sleep_for(150ms);
        EXPECT_TRUE(Desktop.WaitFor([&] { return Desktop.Top() == modal; }))
            << what << ": activation left \"" << Desktop.Title(Desktop.Top()) << "\" on top";
    }

    // OK of a message box titled "Результат", waiting for it to go.
    void Acknowledge(const char* what) {
        Window box = Desktop.WaitForWindow("Результат", 10s);
        Desktop.Keep(Desktop.Screenshot(), std::string("box_") + what);
        EXPECT_TRUE(Desktop.WaitFor([&] { return Desktop.Top() == box; })) << what;
        Desktop.Key("Return");
        ASSERT_TRUE(Desktop.WaitFor([&] { return Desktop.Find("Результат") == 0; })) << what;
    }

    void PassQuiz(int section) {
        const TQuiz& quiz = Quizzes[section - 1];
        const Window window = Desktop.WaitForWindow(quiz.Title);
        ASSERT_EQ(Desktop.TransientFor(window), Theory);
        ASSERT_TRUE(Desktop.WaitFor([&] { return Desktop.HasState(window, "_NET_WM_STATE_MAXIMIZED_VERT"); }));
        for (int page = 1; page <= 2; ++page) {
            const TQuizPage& layout = quiz.Pages[static_cast<size_t>(page - 1)];
            for (int question = 1; question <= 5; ++question) {
                const int box = RightBox(section, page, question);
                ASSERT_GE(box, 0) << "section " << section << " page " << page << " question " << question;
                Desktop.Click(window, layout.Columns[static_cast<size_t>(box % 3)] + 7,
                              layout.PanelTop + layout.Rows[static_cast<size_t>(box / 3)] + 8);
                std::this_thread::sleep_for(60ms);
            }
            Desktop.Keep(Desktop.Shot(window), "quiz" + std::to_string(section) + "_page" + std::to_string(page));
            Desktop.Click(window, layout.Answer.x() + 44, layout.PanelTop + layout.Answer.y() + 16);
            Acknowledge(("quiz" + std::to_string(section) + "_page" + std::to_string(page)).c_str());
            std::this_thread::sleep_for(200ms);
            Desktop.Click(window, layout.Arrow.x() + 24, layout.PanelTop + layout.Arrow.y() + 24);
            std::this_thread::sleep_for(300ms);
        }
        ASSERT_TRUE(Desktop.WaitFor([&] { return Desktop.WmState(window) == WmWithdrawn; })) << quiz.Title;
    }

    // An editable list of the bench: the item whose text starts with prefix, through the keys.
    void Pick(QPoint list, const QString& prefix) {
        Desktop.Click(Bench, list.x() + 30, list.y() + 12);
        Desktop.Key("Down", "Alt_L");
        std::this_thread::sleep_for(200ms);
        Desktop.Type(prefix);
        Desktop.Key("Return");
        std::this_thread::sleep_for(250ms);
    }

    void NextItem() {
        Desktop.Key("Down", "Alt_L");
        std::this_thread::sleep_for(150ms);
        Desktop.Key("Down");
        Desktop.Key("Return");
        std::this_thread::sleep_for(200ms);
    }

    TDesktop Desktop;
    TLesson Lesson{Desktop};
    Window Menu = 0, Theory = 0, Bench = 0;
};

}  // namespace

TEST_F(TStudentAtTheDesktop, WholeLessonByPointerAndKeysUpToTheWrittenLog) {
    Lesson.Register(Surname, FirstName, Group);
    Menu = Lesson.Menu();
    ASSERT_TRUE(Desktop.WaitFor([&] { return Lesson.ReadFile("Test.txt") == RegistrationLines; }))
        << Lesson.ReadFile("Test.txt");
    Desktop.Keep(Desktop.Screenshot(), "menu");
    ASSERT_TRUE(Lesson.FinishIntroduction());

    // Theory: Next through the pages; every quiz that opens is passed.
    Theory = Lesson.OpenTheory();
    ASSERT_NE(Theory, 0u);
    for (int section = 1, presses = 0; section <= 3 && presses < 40; ++presses) {
        if (Desktop.Find(Quizzes[section - 1].Title) != 0) {
            ASSERT_NO_FATAL_FAILURE(PassQuiz(section));
            ++section;
            continue;
        }
        Lesson.PressTheoryNext(Theory);
        Desktop.WaitFor([&] { return Desktop.Find(Quizzes[section - 1].Title) != 0; }, 400ms);
    }
    ASSERT_EQ(Desktop.Find(Quizzes[2].Title), 0u);
    std::this_thread::sleep_for(500ms);
    Desktop.Keep(Desktop.Shot(Theory), "theory_last_page");
    // "Меню" of the theory; pressed again only while the theory is there (the exit icon is
    // beneath it).
    ASSERT_TRUE(Desktop.WaitFor([&] {
        if (Desktop.WmState(Theory) == WmNormal) Desktop.Click(Theory, 712 + 20, 464 + 10);
        std::this_thread::sleep_for(700ms);
        return Desktop.WmState(Theory) == WmWithdrawn;
    }));

    // The bench, modal over the menu.
    ASSERT_TRUE(Desktop.WaitFor([&] {
        Desktop.Click(Menu, 56 + 84, 200 + 28);  // "Измерение АЧХ"
        std::this_thread::sleep_for(300ms);
        return (Bench = Desktop.Find("Измерение АЧХ")) != 0;
    }));
    ASSERT_TRUE(Desktop.WaitFor([&] { return Desktop.HasState(Bench, "_NET_WM_STATE_MAXIMIZED_VERT"); }));
    EXPECT_EQ(Desktop.TransientFor(Bench), Menu);
    TryToUncover(Menu, Bench, "bench over the menu");
    Desktop.Click(Bench, 104 + 56, 120 + 12);  // "Шлейф"
    const Window loop = Desktop.WaitForWindow("Конфигурация 1Е1");
    Desktop.Keep(Desktop.Screenshot(), "loop_dialog");
    Desktop.Click(loop, 16 + 7, 80 + 8);  // "Локальный loopback"
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(Desktop.WaitFor([&] {
        if (Desktop.WmState(loop) == WmNormal) Desktop.Click(loop, 128 + 44, 128 + 16);  // "Готово"
        std::this_thread::sleep_for(400ms);
        return Desktop.WmState(loop) == WmWithdrawn;
    }));
    Pick({104, 160}, QStringLiteral("1"));  // channel 1 opens the level dialog
    const Window level = Desktop.WaitForWindow("Конфигурация ТЧ");
    Desktop.Keep(Desktop.Screenshot(), "level_dialog");
    Desktop.Click(level, 8 + 16 + 7, 128 + 8);  // "-13 дБ на прием и +4,3 дБ на передачу"
    ASSERT_TRUE(Desktop.WaitFor([&] { return Desktop.WmState(level) == WmWithdrawn; }));
    Pick({104, 200}, QStringLiteral("-13"));
    Pick({104, 240}, QStringLiteral("50"));
    NextItem();  // 100 Гц: "-13,7 Дб"
    std::this_thread::sleep_for(300ms);
    const QImage bench = Desktop.Shot(Bench);
    Desktop.Keep(bench, "bench_100Hz");
    // The reading in 27-pixel Arial is wider than the meter label's designed 81 pixels: a label
    // held at that width cuts it ("-13,7 Д"). Shown whole once labels size themselves to their
    // text (a fix made elsewhere; until then this check fails).
    EXPECT_FALSE(TextCutAtRightEdge(bench, {400, 440}, 32, qRgb(255, 255, 255))) << "meter reading cut off";
    for (size_t item = 2; item < std::size(ChannelResponse); ++item) NextItem();
    // The loopback dialog opened again and left open while the bench closes.
    Desktop.Click(Bench, 104 + 56, 120 + 12);  // "Шлейф"
    ASSERT_TRUE(Desktop.WaitFor([&] { return Desktop.WmState(loop) == WmNormal; }));
    Desktop.Keep(Desktop.Screenshot(), "bench_finished");
    ASSERT_TRUE(Desktop.WaitFor([&] {
        if (Desktop.WmState(Bench) == WmNormal) Desktop.Click(Bench, 696 + 30, 496 + 16);  // "Меню"
        std::this_thread::sleep_for(700ms);
        return Desktop.WmState(Bench) == WmWithdrawn;
    }));
    EXPECT_TRUE(Desktop.WaitFor([&] { return Desktop.IsAbove(loop, Menu); })) << "bench dialog behind the menu";
    EXPECT_EQ(Desktop.TransientFor(loop), Menu);
    Desktop.Keep(Desktop.Screenshot(), "menu_with_loop_dialog");
    Desktop.Click(loop, 300, 190);  // a click on the dialog, then on the menu
    Desktop.Click(Menu, 600, 560);
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(Desktop.WaitFor([&] { return Desktop.IsAbove(loop, Menu); })) << "after a click on the menu";

    // The task: the six loads' counts in turn until the check says "Правильно" and shows "Меню".
    Window task = 0;
    ASSERT_TRUE(Desktop.WaitFor([&] {
        Desktop.Click(Menu, 56 + 84, 272 + 28);  // "Задача"
        std::this_thread::sleep_for(300ms);
        return (task = Desktop.Find("Задача")) != 0;
    }));
    std::this_thread::sleep_for(500ms);
    Desktop.Keep(Desktop.Shot(task), "task");
    const QRect finish(688, 360, 89, 33);
    const QImage before = Desktop.Shot(task).copy(finish);
    bool right = false;
    for (const TTaskAnswer& answer : TaskAnswers) {
        Desktop.Click(task, 376 + 8 + 8 + 20, 144 + 24 + 24 + 13);  // entry 1
        for (int entry : {1, 7, 4, 2, 5, 3, 6}) {
            Desktop.Key("BackSpace");
            Desktop.Type(QString::number(answer.Counts[static_cast<size_t>(entry - 1)]));
            Desktop.Key("Return");
        }
        Desktop.Click(task, 552 + 44, 360 + 16);  // "Готово"
        const Window box = Desktop.WaitForWindow("Результат", 10s);
        Desktop.Keep(Desktop.Screenshot(), "task_verdict");
        const int boxWidth = Desktop.FrameRect(box).width();
        Desktop.Key("Return");
        ASSERT_TRUE(Desktop.WaitFor([&] { return Desktop.Find("Результат") == 0; }));
        std::this_thread::sleep_for(300ms);
        if (!SameRegion(Desktop.Shot(task).copy(finish), before)) {
            right = true;
            // A message box is at least as wide as its title needs, buttons included.
            EXPECT_GE(boxWidth, 160) << "\"Правильно\" box narrower than its title";
            break;
        }
    }
    ASSERT_TRUE(right) << "no load's counts were right";
    ASSERT_TRUE(Desktop.WaitFor([&] {
        if (Desktop.WmState(task) == WmNormal) Desktop.Click(task, 688 + 44, 360 + 16);  // "Меню"
        std::this_thread::sleep_for(700ms);
        return Desktop.WmState(task) == WmWithdrawn;
    }));

    // The final test, modal over the menu; the result dialog, modal over the test window.
    Window test = 0;
    ASSERT_TRUE(Desktop.WaitFor([&] {
        Desktop.Click(Menu, 56 + 84, 344 + 28);  // "Защита"
        std::this_thread::sleep_for(300ms);
        return (test = Desktop.Find("Защита")) != 0;
    }));
    EXPECT_EQ(Desktop.TransientFor(test), Menu);
    TryToUncover(Menu, test, "test window over the menu");
    Desktop.Keep(Desktop.Shot(test), "test_window");
    // A click in an option's row right of its short text selects it: the option buttons are
    // 545 pixels wide whatever their text (fails until the buttons get their designed size).
    const QRect indicator(40, 176 + 8, 24, 17);
    const QImage unselected = Desktop.Shot(test).copy(indicator);
    Desktop.Click(test, 40 + 520, 176 + 16);
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(SameRegion(Desktop.Shot(test).copy(indicator), unselected)) << "row click selected nothing";
    Window result = 0;
    for (int question = 1; question <= 15 && result == 0; ++question) {
        Desktop.Click(test, 40 + 8, 176 + 16);   // option 1, on its indicator
        Desktop.Click(test, 120 + 44, 320 + 16);  // "Готово"
        Desktop.WaitFor([&] { return (result = Desktop.Find("Результат")) != 0; }, 600ms);
    }
    ASSERT_TRUE(Desktop.WaitFor([&] { return (result = Desktop.Find("Результат")) != 0; }));
    std::this_thread::sleep_for(300ms);
    Desktop.Keep(Desktop.Screenshot(), "result_dialog");
    EXPECT_EQ(Desktop.TransientFor(result), test);
    TryToUncover(test, result, "result dialog over the test window");
    TryToUncover(Menu, result, "result dialog over the menu");
    Desktop.Click(result, 56 + 44, 176 + 16);  // "В файл"
    std::this_thread::sleep_for(400ms);
    Desktop.Keep(Desktop.Shot(result), "result_confirm");
    Desktop.Click(result, 56 + 44, 120 + 16);  // "Да"
    ASSERT_TRUE(Desktop.WaitFor([&] { return Lesson.Exists("Test.exe"); }));
    std::this_thread::sleep_for(300ms);
    Desktop.Click(result, 296 + 44, 176 + 16);  // "Меню"
    EXPECT_TRUE(Desktop.WaitFor([&] { return Desktop.Find("Защита") == 0 && Desktop.Find("Результат") == 0; }));
    // The menu is back on top, with the loopback dialog left open above it.
    EXPECT_TRUE(Desktop.WaitFor([&] { return Desktop.Top() == Menu || Desktop.Top() == loop; }));
    EXPECT_TRUE(Desktop.IsAbove(loop, Menu));

    // Each quiz page answered once, one start of the test, then the score of a pass answered by
    // the first option throughout.
    const std::string log = Lesson.ReadFile("Test.exe");
    EXPECT_FALSE(Lesson.Exists("Test.txt"));
    const std::string counts = RegistrationLines + "1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n";
    ASSERT_EQ(log.substr(0, counts.size()), counts);
    const std::string score = log.substr(counts.size());
    ASSERT_GE(score.size(), 3u);
    EXPECT_EQ(score.substr(score.size() - 2), "\r\n");
    const int value = std::stoi(score);
    EXPECT_TRUE(value >= 0 && value <= 15) << score;
    EXPECT_EQ(std::to_string(value) + "\r\n", score);
}
