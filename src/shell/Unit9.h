// The introduction window.
#pragma once

#include "platform/form.h"
#include "platform/html_view.h"

namespace ortex {

struct TLesson;

class TForm9 : public TForm {
    Q_OBJECT
public:
    explicit TForm9(TLesson& lesson);
    void FormCreate();


    THtmlView* WebBrowser1;
private:
    TLesson& FLesson;
};

}  // namespace ortex
