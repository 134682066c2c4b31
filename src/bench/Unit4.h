// The measurement bench.
#pragma once

#include "platform/form.h"

namespace ortex {

struct TLesson;

class TForm4 : public TForm {
    Q_OBJECT
public:
    explicit TForm4(TLesson& lesson);
    void FormCreate();
    void OpenFromMenu();

private:
    TLesson& FLesson;
};

}  // namespace ortex
