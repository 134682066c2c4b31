// The loopback dialog of the bench: remote or local loopback of the 1Е1 port, with its picture.
#pragma once

#include <QRadioButton>

#include "platform/controls.h"
#include "platform/form.h"
#include "widgets/eff_button.h"

namespace ortex {

struct TLesson;

// Modeless, opened by the bench's "Шлейф"; an option calls the bench when it becomes the selected
// one, and "Готово" is offered while the bench has a local loopback chosen.
class TForm7 : public TForm {
    Q_OBJECT
public:
    explicit TForm7(TLesson& lesson);

    void FormCreate();
    void RadioButton1Click();
    void RadioButton2Click();
    void EffectButton1Click();

    TImage* Image1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    TEffectButton* EffectButton1;

private:
    TLesson& FLesson;
};

}  // namespace ortex
