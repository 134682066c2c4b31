// The measurement bench: the multiplexer, the generator and the meter with the step controls of the
// procedure and their "Готово" marks.
#pragma once

#include <QLabel>

#include "bench/response_bench.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/slabelfx.h"
#include "widgets/eff_button.h"

namespace ortex {

struct TLesson;

// Modal, opened from the menu. It owns the bench procedure of the run, which the two dialogs
// work on too, and shows the procedure's state after every step.
class TForm4 : public TForm, private TBenchRequests {
    Q_OBJECT
public:
    explicit TForm4(TLesson& lesson);

    void FormCreate();
    // The menu's "Измерение АЧХ": a whole visit; returns when the bench has closed again.
    void OpenFromMenu();
    void ComboBox1Click();
    void ComboBox2Click();
    void ComboBox3Click();
    void ComboBox1Change();
    void ComboBox2Change();
    void ComboBox3Change();
    void EffectButton1Click();
    void EffectButton2Click();

    TResponseBench& Bench() { return FBench; }
    const TResponseBench& Bench() const { return FBench; }
    // Puts the procedure's state on the bench and on the loopback dialog's confirm button.
    void ShowState();

    TPanel* Panel1;
    TImage* Image7;
    TImage* Image1;
    TImage* Image2;
    TImage* Image3;
    TLabel* Label1;
    TImage* Image4;
    TImage* Image5;
    TImage* Image6;
    TLabel* Label10;
    TsLabelFX* sLabelFX1;
    TsLabelFX* sLabelFX2;
    TsLabelFX* sLabelFX3;
    TsLabelFX* sLabelFX4;
    TsLabelFX* sLabelFX5;
    TsLabelFX* sLabelFX6;
    TsLabelFX* sLabelFX7;
    TsLabelFX* sLabelFX8;
    TsLabelFX* sLabelFX9;
    TComboBox* ComboBox2;
    TComboBox* ComboBox3;
    TComboBox* ComboBox1;
    TEffectButton* EffectButton1;
    TEffectButton* EffectButton2;

private:
    void ShowInfo(const std::string& text) override;
    void OpenLoopDialog() override;
    void CloseLoopDialog() override;
    void OpenLevelDialog() override;
    void CloseLevelDialog() override;

    TLesson& FLesson;
    TResponseBench FBench;
};

}  // namespace ortex
