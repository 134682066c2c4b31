// The main window: the cover with the registration panel, the menu and the help panel.
#pragma once

#include <array>

#include "platform/controls.h"
#include "platform/form.h"
#include "platform/html_view.h"
#include "platform/label3df.h"
#include "shell/course_state.h"
#include "widgets/eff_button.h"

namespace ortex {

struct TLesson;

// Navigation inside the window is done by showing and hiding panels stacked over the menu, while
// the stage buttons lead to the other windows through FLesson.
class TForm1 : public TForm, public TMenuButtons {
    Q_OBJECT
public:
    explicit TForm1(TLesson& lesson);

    // Needs the stage buttons the constructor built. It hides them and zeroes the quiz and test
    // attempts, so a later call would undo the student's progress.
    void FormCreate();
    void EffectButton1Click();
    void EffectButton2Click();
    void EffectButton3Click();
    void EffectButton4Click();
    void EffectButton5Click();
    void EffectButton6Click();
    void EffectButton7Click();
    // Only uncovers the page, which EffectButton6Click has already loaded into WebBrowser1.
    void EffectButton8Click();
    // Panel2 keeps its own shown or hidden state, so help reopens as it was left.
    void EffectButton9Click();
    void EffectButton10Click();
    void EffectButton11Click();
    void EffectButton12Click();

    // The menu buttons as the course state reaches them.
    void ShowStageButton(TCourseStage stage) override;
    void LoadDonePicture(TCourseStage stage, const std::string& path) override;
    TEffectButton* StageButton(TCourseStage stage) const { return FStageButtons[stage]; }

    // Menu layer.
    TImage* Image1;
    // The first five pointers name the same objects as FStageButtons, csIntro to csTest.
    TEffectButton* EffectButton1;
    TEffectButton* EffectButton2;
    TEffectButton* EffectButton3;
    TEffectButton* EffectButton4;
    TEffectButton* EffectButton5;
    TEffectButton* EffectButton6;
    TEffectButton* EffectButton7;
    // Help panel.
    TPanel* Panel3;
    TImage* Image2;
    TImage* Image3;
    TEffectButton* EffectButton8;
    TEffectButton* EffectButton12;
    TEffectButton* EffectButton9;
    TLabel3DF* Label3DF6;
    TLabel3DF* Label3DF7;
    TLabel3DF* Label3DF8;
    TLabel3DF* Label3DF9;
    TPanel* Panel2;
    THtmlView* WebBrowser1;
    // Cover and registration panel.
    TPanel* Panel1;
    TLabel3DF* Label3DF1;
    TImage* Image4;
    TEffectButton* EffectButton10;
    TPanel* Panel4;
    TLabel3DF* Label3DF2;
    TLabel3DF* Label3DF3;
    TLabel3DF* Label3DF4;
    TLabel3DF* Label3DF5;
    TEdit* Edit1;
    TEdit* Edit2;
    TEdit* Edit3;
    TEffectButton* EffectButton11;

private:
    void BuildMenuLayer();
    void BuildHelpPanel();
    // Panel1 fills the whole 809 by 601 client area, so hiding it after registration is what
    // reveals the menu.
    void BuildCover();

    TLesson& FLesson;
    // Indexed directly by stage with no range check.
    std::array<TEffectButton*, CourseStageCount> FStageButtons{};
};

}  // namespace ortex
