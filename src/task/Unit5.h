// The configuration task window.
#pragma once

#include "platform/form.h"

namespace ortex {

struct TLesson;

class TForm5 : public TForm {
    Q_OBJECT
public:
    explicit TForm5(TLesson& lesson);
    void FormCreate();


private:
    TLesson& FLesson;
};

}  // namespace ortex
