// The base of every window: showing, modal showing with a nested loop, closing, activation.
#include "platform/form.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/application.h"
#include "platform/binding.h"

namespace ortex {

namespace {

// The Motif window-manager hints: what the window manager may do with a window (functions) and
// what it draws around it (decorations). Without the decorations field a window manager draws
// its full title bar, buttons included, whatever the functions say.
constexpr uint32_t MwmHintsFunctions = 1u << 0;
constexpr uint32_t MwmHintsDecorations = 1u << 1;
constexpr uint32_t MwmFuncResize = 1u << 1;
constexpr uint32_t MwmFuncMove = 1u << 2;
constexpr uint32_t MwmFuncMaximize = 1u << 4;
constexpr uint32_t MwmDecorBorder = 1u << 1;
constexpr uint32_t MwmDecorTitle = 1u << 3;

// The X connection at a real X display; null on every other platform (offscreen tests).
xcb_connection_t* X11Connection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (reply == nullptr) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

bool Mapped(const QWidget* widget) {
    return widget != nullptr && widget->isVisible() && widget->testAttribute(Qt::WA_WState_Created);
}

}  // namespace

TForm::TForm(const QString& objectName) : QWidget(nullptr, Qt::Window) {
    setObjectName(objectName);
    setAttribute(Qt::WA_DeleteOnClose, false);
    Application().RegisterForm(this);
}

TForm::~TForm() { Application().UnregisterForm(this); }

void TForm::Show() {
    setVisible(true);
    SetTransientFor(FOver ? FOver.data() : FPopupParent.data());
    raise();
    activateWindow();
}

void TForm::Hide() {
    if (InModalLoop()) {
        SetModalResult(mrCancel);
        return;
    }
    setVisible(false);
}

void TForm::BringToFront() {
    // A window raised while minimised would stay an icon: restore it first, keeping maximised.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    Show();
}

void TForm::ShowOver(TForm* beneath) {
    if (beneath != nullptr && beneath != this && FOver != beneath) {
        Unblock();
        if (beneath->isEnabled()) {
            beneath->setEnabled(false);
            beneath->FBlockedBy = this;
            FOver = beneath;
        }
    }
    BringToFront();
}

void TForm::Unblock() {
    if (FOver) {
        if (FOver->FBlockedBy == this) {
            FOver->FBlockedBy = nullptr;
            FOver->setEnabled(true);
        }
    }
    FOver = nullptr;
}

void TForm::SetPopupParent(TForm* parent) { FPopupParent = parent; }

// Qt deletes WM_TRANSIENT_FOR of an ordinary window each time it maps it, so the property is
// written after the window has been shown; window managers follow its changes.
void TForm::SetTransientFor(TForm* parent) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr || !Mapped(this)) return;
    const auto window = static_cast<xcb_window_t>(winId());
    if (parent != nullptr && Mapped(parent)) {
        const auto parentWindow = static_cast<xcb_window_t>(parent->winId());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR,
                            XCB_ATOM_WINDOW, 32, 1, &parentWindow);
    } else {
        xcb_delete_property(connection, window, XCB_ATOM_WM_TRANSIENT_FOR);
    }
    xcb_flush(connection);
}

// Qt writes functions only for a title bar without buttons; the decorations are added here.
// Maximising and resizing stay allowed so that the program can maximise the window; minimising
// and closing are not offered.
void TForm::WriteDecorations() {
    xcb_connection_t* connection = X11Connection();
    if (FTitleButtons || connection == nullptr || !testAttribute(Qt::WA_WState_Created)) return;
    const xcb_atom_t hintsAtom = Atom(connection, "_MOTIF_WM_HINTS");
    if (hintsAtom == XCB_ATOM_NONE) return;
    const uint32_t hints[5] = {MwmHintsFunctions | MwmHintsDecorations,
                               MwmFuncMove | MwmFuncResize | MwmFuncMaximize, MwmDecorBorder | MwmDecorTitle,
                               0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(winId()), hintsAtom,
                        hintsAtom, 32, 5, hints);
    xcb_flush(connection);
}

void TForm::SetScreenPosition(int left, int top) { move(left, top); }

TForm* UnsettledFormOf(const QWidget* control) {
    auto* form = qobject_cast<TForm*>(control->window());
    return form != nullptr && form != control && !form->FontsSettled() ? form : nullptr;
}

void WhenFontsReady(QWidget* control, std::function<void()> action) {
    if (TForm* form = UnsettledFormOf(control)) {
        form->AfterFontsSettle(control, std::move(action));
        return;
    }
    action();
}

bool HoldSizing(QWidget* control, bool& held, std::function<void()> sizing) {
    if (held) return true;
    TForm* form = UnsettledFormOf(control);
    if (form == nullptr) return false;
    held = true;
    // Runs only while control lives (AfterFontsSettle), so its mark is still there.
    form->AfterFontsSettle(control, [&held, sizing = std::move(sizing)] {
        held = false;
        sizing();
    });
    return true;
}

void TForm::HoldFontChange(QWidget* control) {
    // A control changes its font several times while it is built; one notice is enough.
    for (auto held = FHeldFontChanges.rbegin(); held != FHeldFontChanges.rend(); ++held) {
        if (held->data() == control) return;
    }
    FHeldFontChanges.emplace_back(control);
}

void TForm::AfterFontsSettle(QWidget* control, std::function<void()> action) {
    FFontWork.emplace_back(control, std::move(action));
}

void TForm::setVisible(bool visible) {
    // Before Qt lays out and maps the window, so that it is shown with its final sizes and state.
    if (visible) {
        SettleFonts();
        if (std::exchange(FMaximizeWhenShown, false) && (windowState() & Qt::WindowMaximized) &&
            !testAttribute(Qt::WA_WState_Created)) {
            const Qt::WindowStates wanted = windowState();
            overrideWindowState(wanted & ~Qt::WindowMaximized);
            setWindowState(wanted);
        }
    }
    QWidget::setVisible(visible);
}

void TForm::SettleFonts() {
    if (FFontsSettled) return;
    FFontsSettled = true;
    // Each control learns of its font as it would have when the font was set, then the sizings
    // run in the order they were asked for. Either may hold new work of the same kind: it runs
    // at once now.
    const auto held = std::exchange(FHeldFontChanges, {});
    for (const QPointer<QWidget>& control : held) {
        if (control.isNull()) continue;
        QEvent change(QEvent::FontChange);
        QCoreApplication::sendEvent(control.data(), &change);
    }
    const auto work = std::exchange(FFontWork, {});
    for (const auto& [control, action] : work) {
        if (!control.isNull()) action();
    }
}

void TForm::Maximize() {
    // Qt creates the native window of a form the moment its state is set. A form that has never
    // been shown takes the state when it first is, and reports it meanwhile, so that building a
    // hidden window asks nothing of the window system.
    if (!testAttribute(Qt::WA_WState_Created)) {
        FMaximizeWhenShown = true;
        overrideWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm::SetTitleButtons(bool shown) {
    FTitleButtons = shown;
    Qt::WindowFlags flags = Qt::Window;
    if (shown) {
        flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    }
    const bool visible = isVisible();
    setWindowFlags(flags);
    WriteDecorations();
    if (visible) show();
}

void TForm::SetModalResult(int result) {
    FModalResult = result;
    if (FModalLoop != nullptr && result != mrNone) FModalLoop->exit();
}

void TForm::Close() {
    if (InModalLoop()) {
        // Takes effect when control is back in this form's own loop.
        SetModalResult(mrCancel);
        return;
    }
    if (isVisible()) CloseNow();
}

void TForm::CloseNow() {
    ++FCloseCount;
    RunGuarded([this] { FormClose(); });
    setVisible(false);
    if (Application().MainForm() == this) Application().Terminate();
}

int TForm::ShowModal() {
    if (InModalLoop()) return mrNone;
    // Every other window of the program that is visible now is disabled until the loop ends;
    // windows shown later from inside the loop stay usable.
    std::vector<QPointer<QWidget>> disabled;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != this && widget->isVisible() && widget->isEnabled()) {
            widget->setEnabled(false);
            disabled.emplace_back(widget);
        }
    }
    QPointer<TForm> previousActive = Application().ActiveForm();
    // The window beneath: the form the student was working in, else the main form.
    TForm* beneath = previousActive && previousActive != this && previousActive->isVisible()
                         ? previousActive.data()
                         : Application().MainForm();
    std::vector<QPointer<TForm>> blocked;
    for (TForm* form : Application().Forms()) {
        const bool disabledHere =
            std::any_of(disabled.begin(), disabled.end(),
                        [form](const QPointer<QWidget>& w) { return w.data() == form; });
        if (form != this && disabledHere && form->FBlockedBy == nullptr) {
            form->FBlockedBy = this;
            blocked.emplace_back(form);
        }
    }
    QPointer<TForm> over = FOver;
    FOver = beneath != this ? beneath : nullptr;
    FModalResult = mrNone;
    setEnabled(true);
    BringToFront();
    QEventLoop loop;
    FModalLoop = &loop;
    while (FModalResult == mrNone && !Application().Terminated()) loop.exec();
    FModalLoop = nullptr;
    FOver = over;
    const int result = FModalResult == mrNone ? mrCancel : FModalResult;
    for (const auto& form : blocked) {
        if (form && form->FBlockedBy == this) form->FBlockedBy = nullptr;
    }
    for (const auto& widget : disabled) {
        if (widget) widget->setEnabled(true);
    }
    CloseNow();
    if (previousActive && previousActive->isVisible() && !Application().Terminated()) {
        previousActive->activateWindow();
    }
    return result;
}

void TForm::NotifyActivated() {
    RunGuarded([this] { FormActivate(); });
}

void TForm::closeEvent(QCloseEvent* event) {
    // The form decides itself: the event is never accepted, so Qt never hides or destroys it.
    event->ignore();
    if (!FTitleButtons || !isEnabled()) return;
    Close();
}

void TForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    WriteDecorations();
    // Shown by any route (not only Show): the transient parent is written once Qt has mapped
    // the window.
    QPointer<TForm> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible())
            self->SetTransientFor(self->FOver ? self->FOver.data() : self->FPopupParent.data());
    });
    RunGuarded([this] { FormShow(); });
}

void TForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Minimising hides the window spontaneously; only a real hide ends the blocking beneath.
    if (!event->spontaneous() && !InModalLoop()) Unblock();
}

void TForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || FTitleButtons) return;
    // A window without title-bar buttons cannot be minimised: whatever the window manager
    // offers, it comes back at once, and once it is back on screen (a window manager may restore
    // it together with the window beneath it, after the request) it is raised again.
    const bool wasMinimized =
        (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized) != 0;
    QPointer<TForm> self(this);
    if (isMinimized()) {
        QTimer::singleShot(0, this, [self] {
            if (self && self->isVisible() && self->isMinimized()) self->BringToFront();
        });
    } else if (wasMinimized) {
        QTimer::singleShot(0, this, [self] {
            if (self && self->isVisible() && !self->isMinimized()) self->Show();
        });
    }
}

}  // namespace ortex
