// The result dialog of the final test.
#pragma once

#include "platform/form.h"

namespace ortex {

struct TLesson;

class TForm8 : public TForm {
    Q_OBJECT
public:
    explicit TForm8(TLesson& lesson);
    void FormCreate();


private:
    TLesson& FLesson;
};

}  // namespace ortex
