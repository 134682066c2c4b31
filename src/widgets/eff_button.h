// The cross-fade image button, the only kind of button in the program.
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>
#include <functional>

#include "platform/bitmap.h"
#include "platform/picture.h"

namespace ortex {

// Shows LeaveImage; when the pointer enters, cross-fades to EnterImage in Interval steps, and
// back when it leaves. Fades are loops of computed frames drawn straight onto the button, with
// the pending events processed between frames. Fades never nest across the buttons of the
// program: enter and leave notices that arrive during a fade are held, and when the fade ends,
// the button under the pointer decides which fades follow, the leave before the enter.
// A disabled button does not fade in, and fades back when it is disabled under the pointer.
class TEffectButton : public QWidget {
    Q_OBJECT
public:
    // Places itself on owner (a window or a windowed control) and turns on double buffering.
    explicit TEffectButton(QWidget* owner);

    std::function<void()> onClick;  // run through the event binding

    void SetCaption(const QString& caption);  // no repaint
    QString Caption() const { return FCaption; }
    void SetFont(const QFont& font) { setFont(font); }

    // Copies the picture; a picture that is not a Windows bitmap becomes an empty bitmap.
    void SetLeaveImage(const TPicture& picture);
    void SetEnterImage(const TPicture& picture);
    void SetLeaveImage(const TBitmap& bitmap);
    void SetEnterImage(const TBitmap& bitmap);
    const TBitmap& LeaveImage() const { return FLeave; }
    const TBitmap& EnterImage() const { return FEnter; }

    void SetInterval(int interval);  // negative stores 0; no repaint
    int Interval() const { return FInterval; }

    // True while any button of the program runs a fade.
    static bool FadeRunning();
    // Number of frames drawn by this button's fades so far (from, blends, to); tests read it.
    int FramesDrawn() const { return FFramesDrawn; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString FCaption;
    TBitmap FLeave;
    TBitmap FEnter;
    int FInterval = 300;
    int FFramesDrawn = 0;
    bool FPressed = false;
};

}  // namespace ortex
