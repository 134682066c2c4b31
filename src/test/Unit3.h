// The final test window: one question at a time, its three options, the answer and leave buttons
// and the bar of the question's time.
#pragma once

#include <QProgressBar>
#include <QRadioButton>
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"
#include "test/final_test.h"
#include "test/test_bank.h"
#include "widgets/eff_button.h"

namespace ortex {

struct TLesson;

class TForm3 : public TForm, private TFinalTestWindows {
    Q_OBJECT
public:
    explicit TForm3(TLesson& lesson);

    void FormCreate();
    // The main window's "Защита": a whole pass; returns when this window has closed again.
    void StartTest();
    void EffectButton1Click();
    void EffectButton2Click();
    void Timer1Timer();

    // The result dialog reads the score of the pass here, before this window's closing resets it.
    uint8_t CorrectCount() const { return FTest.CorrectCount(); }
    const TFinalTest& Test() const { return FTest; }
    const TTestBank& Bank() const { return FBank; }

    TPanel* Panel1;
    TGroupBox* GroupBox1;
    TMemo* Memo1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QProgressBar* ProgressBar1;
    TEffectButton* EffectButton1;
    TEffectButton* EffectButton2;
    TTimer* Timer1;

protected:
    void FormClose() override;
    void FormShow() override;

private:
    void SetGroupCaption(const std::string& caption) override;
    void PutUpQuestion(const std::string& question,
                       const std::array<std::string, 3>& options) override;
    void SetTimeProgress(int value) override;
    void StartTimer() override;
    void StopTimer() override;
    void SetResultTexts(const std::string& first, const std::string& second) override;
    void ShowResultDialogModal() override;
    void ShowTestWindowModal() override;

    TLesson& FLesson;
    TTestBank FBank;
    TFinalTest FTest;
};

}  // namespace ortex
