// The section quizzes' questions and keys, and the judging of a page.
#include "theory/section_quiz.h"

#include <stdexcept>

namespace ortex {

namespace {

// Holds the quiz questions in one flat table and judges a page's fifteen boxes against it. The
// static lookups check their numbers before indexing; from a box they derive the question (box /
// 3) and the option (box % 3). Only Check changes anything: it adds to the course's attempt
// counter, then compares ticks with keys.
constexpr int QuestionCount =
    TSectionQuiz::SectionCount * TSectionQuiz::PageCount * QuizQuestionsPerPage;

// Entries must stand by section, then page, then question, since Question computes the index from
// that order.
const std::array<TQuizQuestion, QuestionCount> Questions = {{
#include "theory/section_quiz_data.inc"
}};

const char* const SectionTitles[TSectionQuiz::SectionCount] = {
    "Структурная схема", "Типы соединений", "Описание блоков"};

void CheckPlace(int section, int page) {
    if (section < 1 || section > TSectionQuiz::SectionCount || page < 1 ||
        page > TSectionQuiz::PageCount) {
        throw std::out_of_range("no quiz page " + std::to_string(section) + "." +
                                std::to_string(page));
    }
}

void CheckBox(int box) {
    if (box < 0 || box >= QuizBoxesPerPage) {
        throw std::out_of_range("no quiz box " + std::to_string(box));
    }
}

// The question that box (0 to 14) of a page belongs to, numbered 1 to 5 within the page.
int QuestionOfBox(int box) { return box / 3 + 1; }

}  // namespace

TSectionQuiz::TSectionQuiz(TCourseState& course) : FCourse(course) {}

const char* TSectionQuiz::SectionTitle(int section) {
    CheckPlace(section, 1);
    return SectionTitles[section - 1];
}

const TQuizQuestion& TSectionQuiz::Question(int section, int page, int question) {
    CheckPlace(section, page);
    if (question < 1 || question > QuizQuestionsPerPage) {
        throw std::out_of_range("no quiz question " + std::to_string(question));
    }
    // Section 2, page 1, question 5 gives ((2 - 1) * 2 + 0) * 5 + 4 = 14.
    return Questions[((section - 1) * PageCount + (page - 1)) * QuizQuestionsPerPage +
                     (question - 1)];
}

int TSectionQuiz::BoxNumber(int page, int box) {
    CheckPlace(1, page);
    CheckBox(box);
    return (page == 1 ? 16 : 1) + box;
}

std::string TSectionQuiz::BoxName(int page, int box) {
    return "CheckBox" + std::to_string(BoxNumber(page, box));
}

const std::string& TSectionQuiz::BoxCaption(int section, int page, int box) {
    // Checked here because Question would miss a negative box: -1 / 3 is 0, so box -1 would pass
    // as question 1 and index Options at -1.
    CheckBox(box);
    return Question(section, page, QuestionOfBox(box)).Options[box % 3];
}

bool TSectionQuiz::IsKeyBox(int section, int page, int box) {
    CheckBox(box);
    return Question(section, page, QuestionOfBox(box)).Key == box % 3;
}

bool TSectionQuiz::HasGrayedState(int section, int page, int box) {
    CheckPlace(section, page);
    CheckBox(box);
    return section == 1 && page == 1 && box == 3;
}

int TSectionQuiz::AttemptIndex(int section, int page) {
    CheckPlace(section, page);
    return (section - 1) * PageCount + (page - 1);
}

const char* TSectionQuiz::VerdictText(TQuizVerdict verdict) {
    switch (verdict) {
        case qvWrong:
            return "Не верно! Думайте еще.";
        case qvRight:
            return "Верно! Нажмите Ок для продолжения.";
        case qvIncomplete:
            break;
    }
    return "";
}

// One tick on the page is enough, so Check can meet pages with questions still unanswered.
bool TSectionQuiz::AnswerEnabled(int section, int page, const TQuizPageState& state) const {
    CheckPlace(section, page);
    for (const TCheckBoxState box : state) {
        if (box == cbChecked) return true;
    }
    return false;
}

TQuizVerdict TSectionQuiz::Check(int section, int page, const TQuizPageState& state) {
    // A bad section or page throws here, before the counter changes.
    uint8_t& attempts = FCourse.QuizAttempts[AttemptIndex(section, page)];
    attempts = static_cast<uint8_t>(attempts + 1);
    bool keyMissing = false;
    for (int box = 0; box < QuizBoxesPerPage; ++box) {
        const bool ticked = state[box] == cbChecked;
        const bool key = IsKeyBox(section, page, box);
        // A wrong tick ends the judging, but a missing key does not, because a later wrong box
        // must still win: box 0 as an unticked key and box 4 wrongly ticked give qvWrong, not
        // qvIncomplete.
        if (ticked && !key) return qvWrong;
        if (!ticked && key) keyMissing = true;
    }
    return keyMissing ? qvIncomplete : qvRight;
}

}  // namespace ortex
