// The base of every window: showing, modal showing with a nested loop, closing, activation.
#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/title_bar.h"

namespace ortex {

enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

// Every way of closing a form (Close, the close box, Alt+F4, the end of its modal loop) runs
// its close handler FormClose exactly once and hides the form; forms are never destroyed by a
// close. A form without title-bar buttons refuses every close request of the window manager.
//
// ShowModal disables every other window of the program that is visible at that moment, runs
// a nested loop until the modal result is set, then runs the close handler, hides the form and
// enables the disabled windows again. Close on a modal form only sets its modal result: the
// form closes when control is back in its own loop, so of two nested modal forms asked to
// close from the inner one, the inner closes first and the outer after the code that opened
// the inner form has returned.
//
// At a real desktop a modal form is transient for the window beneath it (the form that was
// active, else the main form) and every window it disables is blocked by it: a click on a
// blocked window, or its activation by any route, brings the blocking form back to the front.
// ShowOver gives the same stacking and blocking without a loop: the form beneath stays
// disabled while this one is shown, and everything else stays usable. A disabled form looks as
// it does enabled, so blocking it and freeing it again redraw nothing of it.
class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(const QString& objectName);
    ~TForm() override;

    void Show();          // visible, on top, focused
    void Hide();          // hidden; on a modal form the same as Close
    void BringToFront();  // raise and focus, making it visible if hidden, restoring it if minimised
    void Close();

    // Shows this form above beneath, which stays disabled and blocked by it until this form is
    // hidden; not modal, nothing waits.
    void ShowOver(TForm* beneath);
    // A modeless form that stays above parent whenever both are shown (transient for it), and
    // above otherwise while parent is hidden: a dialog belongs to the window that opened it, and
    // stays above the window beneath once that one has closed.
    void SetPopupParent(TForm* parent, TForm* otherwise = nullptr);
    // The form that a click on or activation of this disabled form brings to the front.
    TForm* BlockedBy() const { return FBlockedBy; }

    int ShowModal();
    bool InModalLoop() const { return FModalLoop != nullptr; }
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int result);

    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    QString Caption() const { return windowTitle(); }
    // Places the outer frame's top-left corner at a screen position: a place on the main
    // window's design, taken as that design lies on the screen when the form is first shown (in
    // the middle of a large screen where the main window centres it).
    void SetScreenPosition(int left, int top);
    // The size of the area the controls lie in: below the title bar the form draws itself, if it
    // draws one.
    void SetClientSize(int width, int height);
    // Maximised at once, or, on a form that has never been shown, from its first showing on
    // (windowState says maximised meanwhile; Qt would create the native window right away).
    // Without a window manager, which would size it, the form fills the screen itself.
    void Maximize();
    // Where the design of SetClientSize lies in the form, in its coordinates: below the title bar
    // the form draws itself, in the middle of a maximised form larger than the design, and the
    // whole form where the form has neither.
    QRect DesignArea() const;

    // false: a title bar without buttons (no system menu, minimise, maximise or close box).
    // Window managers differ in what they make of the hints for such a title bar, and most
    // draw their buttons whatever the hints say, so the form asks for no frame at all and draws
    // its title bar itself: a strip of DrawnTitleBarHeight pixels with the caption, in the
    // style's title-bar look, above the controls, which it moves into the area below (a form
    // that has not settled yet moves them when it settles: moving a control costs as much as
    // making it, and a window nobody has opened needs none of it). Every close request from the
    // window manager is refused, a minimised form is restored at once, and a form the program
    // maximised is maximised again should the window manager restore it.
    void SetTitleButtons(bool shown);
    bool HasTitleButtons() const { return FTitleButtons; }

    // How many times the close handler has run; tests read it.
    int CloseCount() const { return FCloseCount; }

    // Called by TApplication when this form receives the focus from another form.
    void NotifyActivated();

    // Font work waits until the form is first shown: loading a font and measuring text with it
    // costs more than building the controls, and a window nobody has opened yet needs neither.
    // Until then the form holds the polish of itself and of its controls, and their font change
    // notices (TApplication passes them here): Qt would polish every new control in the next
    // pass of the event loop, shown or not, and deliver the notices at once. A control that is
    // asked to polish itself meanwhile (ensurePolished, as Qt's controls do before measuring, or
    // showing it) stays unpolished. When the form settles, the notices are delivered in their
    // order, then the form and every control are polished, each after its parent, in the order
    // they were created, and then FormPolish runs. Controls that size themselves to their text
    // do so once polished (the program's labels), so nothing in a hidden form is measured.
    // SettleFonts settles at once (for code that needs the final sizes of a form before showing
    // it); it does nothing the second time.
    bool FontsSettled() const { return FFontsSettled; }
    void SettleFonts();
    // Whether the form holds this event of one of its controls (or of itself) until it settles:
    // a font change notice, a polish or a request for one, while the form has not settled.
    bool HoldsFontWork(QWidget* control, const QEvent* event);

    void setVisible(bool visible) override;

protected:
    virtual void FormClose() {}     // every closing, exactly once
    virtual void FormActivate() {}  // the activation notice
    virtual void FormShow() {}      // every showing
    // Once, when the form and its controls are polished, with their final fonts: before the
    // first showing is laid out (or in SettleFonts). The place for sizings that measure the text
    // of Qt's own controls.
    virtual void FormPolish() {}

    void changeEvent(QEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CloseNow();  // runs the close handler and hides
    // Makes the next mapping of the window transient for parent (none: no transient parent).
    void SetTransientFor(TForm* parent);
    // The form this one stays above: the form beneath of ShowOver, else the popup parent while
    // it is shown, else the popup parent's stand-in.
    TForm* Above() const;
    // Writes the transient parent again of every shown form whose Above() may have changed
    // because this form was shown or hidden.
    void UpdatePopupsOfThis();
    void Unblock();  // enables the form beneath of ShowOver again
    // Disables (blocked) or enables a window that another blocks, without redrawing a form.
    static void SetBlocked(QWidget* window, bool blocked);
    void WriteDecorations();
    // Moves the form's own controls into the area below the drawn title bar.
    void AdoptControls();
    // The area the controls lie in, created for a form with its own title bar or maximised.
    void EnsureClient();
    // Where the main form's design lies within it, when it is shown: its centring margins.
    QPoint DesignOffset() const;
    void LayOutClient();   // the title bar at the top, the controls' area below
    void AskToMaximize();  // of the window manager, whatever Qt believes the state to be
    // Without a window manager nobody sizes a maximised window: the form takes the screen.
    void FillScreenIfUnmanaged();

    QPointer<TForm> FPopupParent;
    QPointer<TForm> FPopupOtherwise;
    QWidget* FTitleBar = nullptr;  // drawn by the form itself; with FClient below it
    QWidget* FClient = nullptr;   // with the controls: the design, centred in a larger form
    QSize FClientSize;
    bool FAdoptPending = false;
    bool FKeepMaximized = false;
    QPoint FScreenPosition;
    bool FPlaceWhenShown = false;  // moved onto the main form's design at the first showing  // maximised by the program: stays so without title-bar buttons
    QPointer<TForm> FBlockedBy;
    QPointer<TForm> FOver;  // the form that ShowOver disabled beneath this one

    QEventLoop* FModalLoop = nullptr;
    int FModalResult = mrNone;
    bool FTitleButtons = true;
    int FCloseCount = 0;
    bool FFontsSettled = false;
    bool FMaximizeWhenShown = false;  // Maximize before the native window existed
    // Delivers the held polish of widget and then those of its child widgets, each subtree in
    // creation order.
    void PolishTree(QWidget* widget, std::unordered_set<const QWidget*>& held);

    std::vector<QPointer<QWidget>> FHeldFontChanges;
    // The addresses of the controls in FHeldFontChanges, sorted; some may be gone meanwhile.
    std::vector<const QWidget*> FNoticeHeldFor;
    std::vector<QPointer<QWidget>> FHeldPolishes;
};

}  // namespace ortex
