// The configuration task window: the load of the drawn variant, the seven module counts and their
// check.
#pragma once

#include <QLabel>
#include <array>

#include "platform/controls.h"
#include "platform/form.h"
#include "task/config_task.h"
#include "widgets/eff_button.h"

namespace ortex {

struct TLesson;

// Modeless. Every activation sets the task up afresh with a new variant, as the creation did.
class TForm5 : public TForm {
    Q_OBJECT
public:
    explicit TForm5(TLesson& lesson);

    // The set-up: at creation and at every activation.
    void FormCreate();
    void EffectButton1Click();
    void EffectButton2Click();
    void Edit1KeyPress(char16_t& key);
    void Edit2KeyPress(char16_t& key);
    void Edit3KeyPress(char16_t& key);
    void Edit4KeyPress(char16_t& key);
    void Edit5KeyPress(char16_t& key);
    void Edit6KeyPress(char16_t& key);
    void Edit7KeyPress(char16_t& key);

    const TConfigTask& Task() const { return FTask; }

    TGroupBox* GroupBox1;
    TImage* Image3;
    TLabel* Label1;
    TGroupBox* GroupBox2;
    TImage* Image2;
    TLabel* Label2;
    TLabel* Label10;
    TLabel* Label3;
    TLabel* Label12;
    TLabel* Label4;
    TLabel* Label13;
    TGroupBox* GroupBox3;
    TImage* Image4;
    TGroupBox* GroupBox4;
    TGroupBox* GroupBox10;
    TGroupBox* GroupBox7;
    TGroupBox* GroupBox5;
    TGroupBox* GroupBox8;
    TGroupBox* GroupBox6;
    TGroupBox* GroupBox9;
    TEdit* Edit1;
    TEdit* Edit2;
    TEdit* Edit3;
    TEdit* Edit4;
    TEdit* Edit5;
    TEdit* Edit6;
    TEdit* Edit7;
    TLabel* Label5;
    TLabel* Label6;
    TLabel* Label7;
    TLabel* Label8;
    TLabel* Label9;
    TLabel* Label14;
    TLabel* Label11;
    TEffectButton* EffectButton1;
    TEffectButton* EffectButton2;

protected:
    void FormActivate() override { FormCreate(); }

private:
    // Entry 1 to 7.
    TEdit* Entry(int entry) const { return FEntries[entry - 1]; }
    // Carries out the key filter's verdict on a key typed into entry 1 to 7.
    void FilterKey(int entry, char16_t& key);

    TLesson& FLesson;
    TConfigTask FTask;
    std::array<TEdit*, EntryCount> FEntries{};
};

}  // namespace ortex
