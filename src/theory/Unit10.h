// The quiz window of the section "Структурная схема".
#pragma once

#include "platform/form.h"

namespace ortex {

struct TLesson;

class TForm10 : public TForm {
    Q_OBJECT
public:
    explicit TForm10(TLesson& lesson);
    void FormCreate();


private:
    TLesson& FLesson;
};

}  // namespace ortex
