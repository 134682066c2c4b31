// The final test window.
#pragma once

#include "platform/form.h"

namespace ortex {

struct TLesson;

class TForm3 : public TForm {
    Q_OBJECT
public:
    explicit TForm3(TLesson& lesson);
    void FormCreate();
    void StartTest();

private:
    TLesson& FLesson;
};

}  // namespace ortex
