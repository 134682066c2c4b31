// The level dialog of the bench.
#pragma once

#include "platform/form.h"

namespace ortex {

struct TLesson;

class TForm6 : public TForm {
    Q_OBJECT
public:
    explicit TForm6(TLesson& lesson);
    void FormCreate();


private:
    TLesson& FLesson;
};

}  // namespace ortex
