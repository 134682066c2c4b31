// The quiz window of the section "Описание блоков".
#pragma once

#include "platform/form.h"

namespace ortex {

struct TLesson;

class TForm12 : public TForm {
    Q_OBJECT
public:
    explicit TForm12(TLesson& lesson);
    void FormCreate();


private:
    TLesson& FLesson;
};

}  // namespace ortex
