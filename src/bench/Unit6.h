// The level dialog of the bench: the four receive and transmit level pairs of the channel card.
#pragma once

#include <QGroupBox>
#include <QRadioButton>

#include "platform/form.h"

namespace ortex {

struct TLesson;

// Modeless, opened by the bench; an option calls the bench when it becomes the selected one.
class TForm6 : public TForm {
    Q_OBJECT
public:
    explicit TForm6(TLesson& lesson);

    void FormCreate();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();

    QGroupBox* GroupBox1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;

private:
    void ChooseOption(int option);

    TLesson& FLesson;
};

}  // namespace ortex
