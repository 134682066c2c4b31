// The theory window.
#pragma once

#include "platform/form.h"

namespace ortex {

struct TLesson;

class TForm2 : public TForm {
    Q_OBJECT
public:
    explicit TForm2(TLesson& lesson);
    void FormCreate();


private:
    TLesson& FLesson;
};

}  // namespace ortex
