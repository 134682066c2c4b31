// The three section quizzes: their thirty questions with keys, the judging of a page and its count.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "shell/course_state.h"

namespace ortex {

// A quiz check box as the window reads it. Only cbChecked counts as ticked; the grayed third
// state of section 1's box "2" (CheckBox19) counts as not ticked.
enum TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };

enum TQuizVerdict : uint8_t {
    qvWrong,       // a wrong box is ticked
    qvIncomplete,  // no wrong box is ticked, but a key box is not
    qvRight,       // exactly the five key boxes are ticked
};

struct TQuizQuestion {
    // UTF-8: the number line and the question separated by CR LF; one line for section 2's
    // question 5. Spacing is kept as shown on screen.
    std::string Label;
    std::array<std::string, 3> Options;  // captions, left to right
    int Key;                             // index of the right option, 0 to 2
};

// A page's fifteen boxes in the order of its controls: question by question, left to right
// (page 1: CheckBox16 to CheckBox30, page 2: CheckBox1 to CheckBox15).
inline constexpr int QuizQuestionsPerPage = 5;
inline constexpr int QuizBoxesPerPage = 15;
using TQuizPageState = std::array<TCheckBoxState, QuizBoxesPerPage>;

class TSectionQuiz {
public:
    static constexpr int SectionCount = 3;
    static constexpr int PageCount = 2;

    // Counts every judged page in course.QuizAttempts; the state must outlive the quiz.
    explicit TSectionQuiz(TCourseState& course);

    // Sections are 1 to 3, pages 1 and 2, questions 1 to 5 within the page, boxes 0 to 14 within
    // the page. Every accessor and operation throws std::out_of_range for any other number.
    static const char* SectionTitle(int section);
    static const TQuizQuestion& Question(int section, int page, int question);
    // The designer number of a page's box: page 1 box 0 is 16, page 2 box 0 is 1.
    static int BoxNumber(int page, int box);
    // "CheckBox16" and so on: the object name of the box control.
    static std::string BoxName(int page, int box);
    static const std::string& BoxCaption(int section, int page, int box);
    static bool IsKeyBox(int section, int page, int box);
    // The box that may take the grayed third state, as (section, page, box); only section 1's
    // option "2", CheckBox19.
    static bool HasGrayedState(int section, int page, int box);
    // Index into TCourseState::QuizAttempts: (section - 1) * 2 + (page - 1).
    static int AttemptIndex(int section, int page);
    // The message box text of a verdict; empty for qvIncomplete, which shows no box.
    static const char* VerdictText(TQuizVerdict verdict);

    // True when at least one of the page's boxes is ticked (cbChecked).
    bool AnswerEnabled(int section, int page, const TQuizPageState& state) const;
    // Counts the attempt (wrapping from 255 to 0), then judges the page.
    TQuizVerdict Check(int section, int page, const TQuizPageState& state);

private:
    TCourseState& FCourse;
};

}  // namespace ortex
