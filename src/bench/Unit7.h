// The loopback dialog of the bench.
#pragma once

#include "platform/form.h"

namespace ortex {

struct TLesson;

class TForm7 : public TForm {
    Q_OBJECT
public:
    explicit TForm7(TLesson& lesson);
    void FormCreate();


private:
    TLesson& FLesson;
};

}  // namespace ortex
