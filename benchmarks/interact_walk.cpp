// What the interaction benchmark's script needs to walk a whole lesson by pointer and keys, printed
// one step a line (client coordinates of the window named in the step):
//   quiz <section> <page> box <x> <y>      the right option of each question of a quiz page
//   quiz <section> <page> answer <x> <y>   its "Ответ"
//   quiz <section> <page> arrow <x> <y>    the arrow to the next page
//   channel-items <n>                       how many frequencies the bench's list holds
//   task <count 1> ... <count 7>            the module counts of one load, as many lines as loads
// The quiz layouts are those of the maximised quiz windows; the right options come from what a
// prepared student knows of each question (tests/lesson/student_answers.inc).
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "task/config_task.h"
#include "platform/title_bar.h"
#include "theory/section_quiz.h"

using namespace ortex;

namespace {

#include "lesson/student_answers.inc"

struct TQuizPage {
    int PanelTop;
    std::array<int, 3> Columns;
    std::array<int, 5> Rows;
    int AnswerX, AnswerY;
    int ArrowX, ArrowY;
};

// clang-format off
const std::array<std::array<TQuizPage, 2>, 3> Quizzes{{
    {{{0, {33, 265, 513}, {89, 201, 313, 417, 521}, 696, 472, 728, 128},
      {0, {32, 200, 504}, {80, 176, 296, 416, 520}, 688, 464, 704, 120}}},
    {{{0, {17, 273, 521}, {89, 201, 305, 425, 521}, 704, 464, 736, 136},
      {3, {40, 272, 496}, {80, 176, 296, 416, 512}, 704, 483, 720, 131}}},
    {{{0, {33, 217, 489}, {89, 201, 305, 409, 521}, 704, 464, 736, 136},
      {3, {40, 312, 488}, {80, 176, 296, 416, 528}, 704, 443, 736, 131}}},
}};
// clang-format on

#include "lesson/right_box.inc"

}  // namespace

int main() {
    for (int section = 1; section <= 3; ++section) {
        for (int page = 1; page <= 2; ++page) {
            const TQuizPage& layout = Quizzes[static_cast<size_t>(section - 1)][static_cast<size_t>(page - 1)];
            // Below the title bar the quiz draws itself.
            const int top = ortex::DrawnTitleBarHeight + layout.PanelTop;
            for (int question = 1; question <= 5; ++question) {
                const int box = RightBox(section, page, question);
                if (box < 0) {
                    std::fprintf(stderr, "no answer for quiz %d page %d question %d\n", section, page, question);
                    return 1;
                }
                std::printf("quiz %d %d box %d %d\n", section, page, layout.Columns[static_cast<size_t>(box % 3)] + 7,
                            top + layout.Rows[static_cast<size_t>(box / 3)] + 8);
            }
            std::printf("quiz %d %d answer %d %d\n", section, page, layout.AnswerX + 44,
                        top + layout.AnswerY + 16);
            std::printf("quiz %d %d arrow %d %d\n", section, page, layout.ArrowX + 24,
                        top + layout.ArrowY + 24);
        }
    }
    std::printf("channel-items %zu\n", std::size(ChannelResponse));
    for (const TTaskAnswer& answer : TaskAnswers) {
        std::printf("task");
        for (int count : answer.Counts) std::printf(" %d", count);
        std::printf("\n");
    }
    return 0;
}
