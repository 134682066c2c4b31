// The final test's engine: the draw, the question sequence, the time limit and the scoring.
#include "test/final_test.h"

namespace ortex {

namespace {

// Stands in for the windows until the test window attaches itself.
class TNoWindows final : public TFinalTestWindows {
public:
    void SetGroupCaption(const std::string&) override {}
    void PutUpQuestion(const std::string&, const std::array<std::string, 3>&) override {}
    void SetTimeProgress(int) override {}
    void StartTimer() override {}
    void StopTimer() override {}
    void SetResultTexts(const std::string&, const std::string&) override {}
    void ShowResultDialogModal() override {}
    void ShowTestWindowModal() override {}
};

TNoWindows NoWindows;

}  // namespace

TFinalTest::TFinalTest(const TTestBank& bank, TCourseState& state, TRandomSource& random)
    : FBank(bank), FState(state), FRandom(random), FWindows(&NoWindows) {}

void TFinalTest::SetWindows(TFinalTestWindows* windows) {
    FWindows = windows ? windows : &NoWindows;
}

void TFinalTest::SetRestState() {
    FTimeProgress = 0;
    FWindows->SetTimeProgress(FTimeProgress);
    FWindows->StopTimer();
    FCurrentQuestion = 1;
    FCorrectCount = 0;
}

void TFinalTest::ResetTest() { SetRestState(); }

const TTestItem& TFinalTest::CurrentItem() const {
    return FBank.Item(FQuestionOrder[FCurrentQuestion - 1]);
}

void TFinalTest::StartTest() {
    ++FState.TestAttempts;
    FRandom.Randomize();
    DrawQuestions();
    // Begins from the rest state: question 1, nothing scored, bar empty. The group caption "1"
    // is the test window's own, set each time it is shown.
    const TTestItem& first = FBank.Item(FQuestionOrder[0]);
    FWindows->PutUpQuestion(first.Question, first.Options);
    FWindows->SetTimeProgress(FTimeProgress);
    FWindows->StartTimer();
    FWindows->ShowTestWindowModal();
}

void TFinalTest::DrawQuestions() {
    for (int i = 0; i < QuestionsPerPass; ++i) {
        bool repeated;
        do {
            const int candidate = FRandom.Random(TTestBank::Count) + 1;
            FQuestionOrder[i] = static_cast<uint8_t>(candidate);
            repeated = false;
            for (int j = 0; j < i; ++j)
                if (FQuestionOrder[j] == candidate) repeated = true;
        } while (repeated);
    }
}

void TFinalTest::ShowQuestion() {
    FWindows->SetGroupCaption(std::to_string(FCurrentQuestion));
    const TTestItem& item = CurrentItem();
    FWindows->PutUpQuestion(item.Question, item.Options);
    FTimeProgress = 0;
    FWindows->SetTimeProgress(FTimeProgress);
    // The timer is left alone: its rhythm runs on from the start of the pass, so the next
    // question's first tick may come in under a second.
}

void TFinalTest::SubmitAnswer(const std::array<TOptionButton, 3>& buttons) {
    const std::string& key = CurrentItem().Key;
    for (const TOptionButton& button : buttons)
        if (button.Checked && button.Text == key) ++FCorrectCount;
    if (FCurrentQuestion >= QuestionsPerPass)
        FinishTest();
    else
        ++FCurrentQuestion;
    ShowQuestion();
}

void TFinalTest::TimerTick() {
    FTimeProgress += ProgressPerTick;
    FWindows->SetTimeProgress(FTimeProgress);
    if (FTimeProgress != TimeLimit) return;
    if (FCurrentQuestion >= QuestionsPerPass)
        FinishTest();
    else
        ++FCurrentQuestion;
    ShowQuestion();
}

void TFinalTest::FinishTest() {
    FWindows->StopTimer();
    const int wrong = QuestionsPerPass - static_cast<int>(FCorrectCount);
    FWindows->SetResultTexts("Правильно отвечено: " + std::to_string(FCorrectCount),
                             "Неправильно отвечено: " + std::to_string(wrong));
    FWindows->ShowResultDialogModal();
}

}  // namespace ortex
