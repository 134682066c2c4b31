// The quiz window of the section "Типы соединений".
#pragma once

#include "platform/form.h"

namespace ortex {

struct TLesson;

class TForm11 : public TForm {
    Q_OBJECT
public:
    explicit TForm11(TLesson& lesson);
    void FormCreate();


private:
    TLesson& FLesson;
};

}  // namespace ortex
