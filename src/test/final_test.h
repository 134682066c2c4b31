// The final test's engine: draws fifteen questions from the bank, times and scores the answers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/random.h"
#include "shell/course_state.h"
#include "test/test_bank.h"

namespace ortex {

// What the test window and the result dialog do for the engine; the test window implements it.
class TFinalTestWindows {
public:
    // The test window's group caption: the question's place in the pass, "1" to "15".
    virtual void SetGroupCaption(const std::string& caption) = 0;
    // Puts the texts in the question field and on option buttons 1 to 3, and unchecks all three.
    virtual void PutUpQuestion(const std::string& question,
                               const std::array<std::string, 3>& options) = 0;
    // Shows the elapsed part of the question's time on the progress bar (0 to 100).
    virtual void SetTimeProgress(int value) = 0;
    virtual void StartTimer() = 0;
    virtual void StopTimer() = 0;
    // The result dialog's two label texts.
    virtual void SetResultTexts(const std::string& first, const std::string& second) = 0;
    // Returns once the result dialog has closed.
    virtual void ShowResultDialogModal() = 0;
    // Returns once the test window has closed; its closing has called ResetTest.
    virtual void ShowTestWindowModal() = 0;
    virtual ~TFinalTestWindows() = default;
};

// One option button as the test window reads it when "Готово" is pressed.
struct TOptionButton {
    bool Checked = false;
    std::string Text;  // UTF-8, compared with the key exactly
};

class TFinalTest {
public:
    static constexpr int QuestionsPerPass = 15;
    static constexpr int TickIntervalMs = 1000;
    static constexpr int ProgressPerTick = 5;
    // A question is given up when TimeProgress reaches exactly this value, after 20 ticks.
    static constexpr int TimeLimit = 100;

    // The engine keeps references to all three; they must outlive it.
    TFinalTest(const TTestBank& bank, TCourseState& state, TRandomSource& random);

    // Without windows (or after SetWindows(nullptr)) every window request does nothing.
    void SetWindows(TFinalTestWindows* windows);

    // The test window's creation: no pass running, question 1, nothing scored, bar empty,
    // timer stopped.
    void SetRestState();

    // The "Защита" menu button: counts the start, reseeds, draws, puts question 1 up, starts the
    // timer and shows the test window; returns when that window has closed.
    void StartTest();
    // The "Готово" button, given the three option buttons in order.
    void SubmitAnswer(const std::array<TOptionButton, 3>& buttons);
    // One tick of the one-second timer.
    void TimerTick();
    // Every closing of the test window: back to the rest state; the drawn order and the start
    // count stay.
    void ResetTest();

    // Bank numbers (1 to 40) of the current or last pass; index 0 holds position 1.
    const std::array<uint8_t, QuestionsPerPass>& QuestionOrder() const { return FQuestionOrder; }
    // Position (1 to 15) of the question on screen; 1 when no pass runs.
    uint8_t CurrentQuestion() const { return FCurrentQuestion; }
    // Answers scored correct in this pass; 0 when no pass runs. Wraps from 255 to 0.
    uint8_t CorrectCount() const { return FCorrectCount; }
    // Elapsed part of the current question's time, 0 to 100 in steps of 5.
    int TimeProgress() const { return FTimeProgress; }

private:
    void DrawQuestions();
    void ShowQuestion();
    void FinishTest();
    const TTestItem& CurrentItem() const;

    const TTestBank& FBank;
    TCourseState& FState;
    TRandomSource& FRandom;
    TFinalTestWindows* FWindows;
    std::array<uint8_t, QuestionsPerPass> FQuestionOrder{};
    uint8_t FCurrentQuestion = 1;
    uint8_t FCorrectCount = 0;
    int FTimeProgress = 0;
};

}  // namespace ortex
