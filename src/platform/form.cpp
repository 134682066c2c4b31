// The base of every window: showing, modal showing with a nested loop, closing, activation.
#include "platform/form.h"

#include <xcb/xcb.h>

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QHideEvent>
#include <QPainter>
#include <QRegion>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "platform/application.h"
#include "platform/binding.h"
#include "platform/window_memory.h"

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

xcb_window_t WindowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t value = XCB_WINDOW_NONE;
    if (reply != nullptr) {
        if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
            value = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        std::free(reply);
    }
    return value;
}

// Whether a window manager runs at the display: one owns the screen's manager selection, or
// the check window it announces on the root window is still there and names itself.
bool WindowManagerRunning(xcb_connection_t* connection, xcb_window_t root) {
    const xcb_atom_t selection = Atom(connection, "WM_S0");
    if (selection != XCB_ATOM_NONE) {
        xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, selection), nullptr);
        const bool owned = owner != nullptr && owner->owner != XCB_WINDOW_NONE;
        std::free(owner);
        if (owned) return true;
    }
    const xcb_atom_t check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE) return false;
    const xcb_window_t announced = WindowProperty(connection, root, check);
    return announced != XCB_WINDOW_NONE && WindowProperty(connection, announced, check) == announced;
}

// The title bar of a form without title-bar buttons: the caption in the style's title-bar look,
// active or inactive as the form is. It has no buttons, and clicks on it do nothing.
class TDrawnTitleBar : public QWidget {
public:
    explicit TDrawnTitleBar(QWidget* form) : QWidget(form) {
        setObjectName(QStringLiteral("TitleBar"));
        // Only the weight is set: family and size follow the form's font.
        QFont bold;
        bold.setBold(true);
        setFont(bold);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyleOptionTitleBar option;
        option.initFrom(this);
        option.text = window()->windowTitle();
        option.titleBarFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        option.titleBarState = static_cast<int>(window()->windowState());
        if (window()->isActiveWindow()) {
            option.state |= QStyle::State_Active;
            option.titleBarState |= static_cast<int>(QStyle::State_Active);
        } else {
            option.state &= ~QStyle::State_Active;
            option.palette.setCurrentColorGroup(QPalette::Inactive);
        }
        option.subControls = QStyle::SC_TitleBarLabel;
        option.activeSubControls = QStyle::SC_None;
        style()->drawComplexControl(QStyle::CC_TitleBar, &option, &painter, this);
    }
};

// Blocking a window disables it, and Qt repaints a widget whenever its enabled state changes:
// the whole window beneath, before the window that blocks it is first painted. A form looks the
// same disabled as enabled (its disabled colours are its active ones, and the program's buttons
// draw no disabled look), so the change notices of its controls are held back while the form is
// blocked or unblocked, and nothing is redrawn. Screen readers still hear of each change. A
// control that may look or act differently gets its notice as usual: one holding the pointer
// (a pressed button lets go), the one under it (a picture button fades back), one the style
// draws lit under it, a drop-down list (it closes its popup).
class TQuietEnabling : public QObject {
public:
    explicit TQuietEnabling(QWidget* window) : FWindow(window) { qApp->installEventFilter(this); }
    ~TQuietEnabling() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::EnabledChange || !object->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(object);
        if (widget->window() != FWindow || widget == QWidget::mouseGrabber() ||
            UnderPointer(widget) || qobject_cast<QComboBox*>(widget) != nullptr)
            return false;
#if QT_CONFIG(accessibility)
        QAccessible::State state;
        state.disabled = true;
        QAccessibleStateChangeEvent notice(widget, state);
        QAccessible::updateAccessibility(&notice);
#endif
        return true;
    }

private:
    // The control the pointer is over, or one the style draws lit under it. Not a picture or a
    // panel, nor the page area of a scrolled view: they take no input, look the same either way,
    // and a large one would be redrawn whole.
    static bool UnderPointer(QWidget* widget) {
        if (!widget->underMouse()) return false;
        if (widget->testAttribute(Qt::WA_Hover)) return true;
        if (widget->focusPolicy() == Qt::NoFocus) return false;
        auto* area = qobject_cast<QAbstractScrollArea*>(widget->parentWidget());
        if (area != nullptr && area->viewport() == widget) return false;
        return widget->childAt(widget->mapFromGlobal(QCursor::pos())) == nullptr;
    }

    QWidget* FWindow;
};

}  // namespace

void TForm::SetBlocked(QWidget* window, bool blocked) {
    if (qobject_cast<TForm*>(window) == nullptr) {
        window->setEnabled(!blocked);
        return;
    }
    const TQuietEnabling quiet(window);
    window->setEnabled(!blocked);
}

TForm::TForm(const QString& objectName) : QWidget(nullptr, Qt::Window) {
    setObjectName(objectName);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Disabled, a form looks as it does enabled: only blocking by another window disables it.
    static const QPalette colours = [] {
        QPalette program = QApplication::palette();
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colourRole = static_cast<QPalette::ColorRole>(role);
            program.setColor(QPalette::Disabled, colourRole, program.color(QPalette::Active, colourRole));
        }
        return program;
    }();
    setPalette(colours);
    Application().RegisterForm(this);
}

TForm::~TForm() { Application().UnregisterForm(this); }

void TForm::Show() {
    setVisible(true);
    SetTransientFor(Above());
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
            SetBlocked(beneath, true);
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
            SetBlocked(FOver, false);
        }
    }
    FOver = nullptr;
}

void TForm::SetPopupParent(TForm* parent, TForm* otherwise) {
    FPopupParent = parent;
    FPopupOtherwise = otherwise;
}

TForm* TForm::Above() const {
    if (FOver) return FOver;
    if (FPopupOtherwise && !(FPopupParent && FPopupParent->isVisible())) return FPopupOtherwise;
    return FPopupParent;
}

void TForm::UpdatePopupsOfThis() {
    for (TForm* form : Application().Forms()) {
        if (form == this || !form->isVisible() ||
            (form->FPopupParent != this && form->FPopupOtherwise != this))
            continue;
        // Later: once this form's own showing or hiding has reached the window system. Raised
        // too: a window manager restacks a window by its new parent only when that is raised.
        QPointer<TForm> popup(form);
        QTimer::singleShot(0, form, [popup] {
            if (!popup || !popup->isVisible()) return;
            popup->SetTransientFor(popup->Above());
            popup->raise();
        });
    }
}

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

// Qt asks a frameless window for every function; here the window manager is told to offer
// neither minimising nor closing, where it follows the hints. Maximising and resizing stay
// allowed so that the program can maximise the window. No decorations: the form draws its title
// bar itself.
void TForm::WriteDecorations() {
    xcb_connection_t* connection = X11Connection();
    if (FTitleButtons || connection == nullptr || !testAttribute(Qt::WA_WState_Created)) return;
    const xcb_atom_t hintsAtom = Atom(connection, "_MOTIF_WM_HINTS");
    if (hintsAtom == XCB_ATOM_NONE) return;
    const uint32_t hints[5] = {MwmHintsFunctions | MwmHintsDecorations,
                               MwmFuncMove | MwmFuncResize | MwmFuncMaximize, 0, 0, 0};
    const auto window = static_cast<xcb_window_t>(winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, hintsAtom, hintsAtom, 32, 5, hints);
    // Qt names a frameless window of KDE's "override" type too, which some window managers read
    // as a window without any function, one they will not even maximise: an ordinary window.
    const xcb_atom_t typeAtom = Atom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t normal = Atom(connection, "_NET_WM_WINDOW_TYPE_NORMAL");
    if (typeAtom != XCB_ATOM_NONE && normal != XCB_ATOM_NONE)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, typeAtom, XCB_ATOM_ATOM, 32, 1,
                            &normal);
    xcb_flush(connection);
}

void TForm::SetScreenPosition(int left, int top) {
    FScreenPosition = QPoint(left, top);
    // Shown, the form goes there at once; hidden, once it is shown and the main window's design
    // has its place on the screen.
    FPlaceWhenShown = !isVisible();
    move(FScreenPosition + (isVisible() ? DesignOffset() : QPoint()));
}

QPoint TForm::DesignOffset() const {
    const TForm* main = Application().MainForm();
    if (main == nullptr || main == this || main->FClient == nullptr || !main->isVisible()) return {};
    const bool drawnBar = main->FTitleBar != nullptr && !main->FTitleButtons;
    return main->FClient->pos() - QPoint(0, drawnBar ? DrawnTitleBarHeight : 0);
}

void TForm::SetClientSize(int width, int height) {
    FClientSize = QSize(width, height);
    resize(width, height + (FTitleBar != nullptr && !FTitleButtons ? DrawnTitleBarHeight : 0));
}

void TForm::EnsureClient() {
    if (FClient != nullptr) return;
    FClient = new QWidget(this);
    FClient->setObjectName(QStringLiteral("ClientArea"));
    // Moving a control costs as much as making it: a form that has not settled moves its
    // controls when it does, before anything is polished, measured or shown.
    if (FFontsSettled) AdoptControls();
    LayOutClient();
}

QRect TForm::DesignArea() const { return FClient != nullptr ? FClient->geometry() : rect(); }

void TForm::AdoptControls() {
    FAdoptPending = false;
    if (FClient == nullptr) return;
    const QObjectList children = this->children();
    // Qt takes the focus from a control it moves; the control the form would focus keeps it.
    const QPointer<QWidget> focus = focusWidget();
    for (QObject* child : children) {
        if (!child->isWidgetType()) continue;
        auto* control = static_cast<QWidget*>(child);
        if (control == FTitleBar || control == FClient || control->isWindow()) continue;
        // A new parent hides a control; one the program had not hidden is shown again, with the
        // form, at the same place within the area below the title bar.
        const bool hidden = control->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
                            control->testAttribute(Qt::WA_WState_Hidden);
        control->setParent(FClient);
        control->setVisible(!hidden);
    }
    if (focus && focusWidget() != focus) focus->setFocus(Qt::OtherFocusReason);
}

// Qt keeps the state it last asked for and would not ask again for a state the window manager
// has since taken away; the request goes to the window manager directly.
void TForm::AskToMaximize() {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr || !Mapped(this)) return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(winId());
    message.type = Atom(connection, "_NET_WM_STATE");
    message.data.data32[0] = 1;  // add
    message.data.data32[1] = Atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT");
    message.data.data32[2] = Atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ");
    message.data.data32[3] = 1;  // from an application
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

void TForm::FillScreenIfUnmanaged() {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr || !Mapped(this) || !(windowState() & Qt::WindowMaximized) || isMinimized())
        return;
    QScreen* display = screen();
    if (display == nullptr) return;
    const xcb_screen_t* xscreen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t root = xscreen->root;
    if (WindowManagerRunning(connection, root)) return;
    // In the screen's own pixels: at a scale the screen's size in the toolkit's pixels is
    // rounded, and multiplied back it may miss the last column or pass it.
    const QRect area = display->geometry();
    const qreal ratio = devicePixelRatioF();
    const auto native = [ratio](int logical, int limit) {
        return static_cast<uint32_t>(std::clamp<long>(std::lround(logical * ratio), 0, limit));
    };
    const uint32_t left = native(area.x(), xscreen->width_in_pixels);
    const uint32_t top = native(area.y(), xscreen->height_in_pixels);
    const uint32_t values[4] = {left, top, native(area.x() + area.width(), xscreen->width_in_pixels) - left,
                                native(area.y() + area.height(), xscreen->height_in_pixels) - top};
    xcb_configure_window(
        connection, static_cast<xcb_window_t>(winId()),
        XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
        values);
    xcb_flush(connection);
}

bool TForm::HoldsFontWork(QWidget* control, const QEvent* event) {
    if (FFontsSettled) return false;
    switch (event->type()) {
        case QEvent::FontChange:
            // The form's own notice passes: it measures nothing itself, and tells its controls
            // (whose notices are held) of the font they inherit.
            if (control == this) return false;
            // A control changes its font several times while it is built; one notice is enough.
            // The sorted addresses answer for a control never seen at once; one seen before is
            // looked up in the list, newest first (its notices come one after another), which
            // also tells a live control from a destroyed one whose address a new one has taken.
            {
                const auto place = std::lower_bound(FNoticeHeldFor.begin(), FNoticeHeldFor.end(), control);
                if (place != FNoticeHeldFor.end() && *place == control) {
                    for (auto held = FHeldFontChanges.rbegin(); held != FHeldFontChanges.rend(); ++held) {
                        if (held->data() == control) return true;
                    }
                } else {
                    FNoticeHeldFor.insert(place, control);
                }
            }
            FHeldFontChanges.emplace_back(control);
            return true;
        case QEvent::PolishRequest:
            // The first showing polishes every control; nothing to remember.
            return true;
        case QEvent::Polish:
            // Qt sends it once (SettleFonts counts each control once all the same).
            FHeldPolishes.emplace_back(control);
            return true;
        default:
            return false;
    }
}

void TForm::setVisible(bool visible) {
    // Before Qt lays out and maps the window, so that it is shown with its final sizes and state.
    if (visible) {
        AdoptControls();
        SettleFonts();
        // A screen position is a place on the main window's design, which a large screen shows
        // centred: the window goes there when first shown, and stays where the student puts it.
        if (std::exchange(FPlaceWhenShown, false) && !isVisible()) move(FScreenPosition + DesignOffset());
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
    AdoptControls();
    // Qt's own polishing goes down the tree but passes over a control it has polished before:
    // asked for here, while the form still holds it, it only marks every control left, so that
    // all are held and each is polished below in its place.
    ensurePolished();
    FFontsSettled = true;
    // Each control learns of its font as it would have when the font was set; then everything
    // is polished, which is when the controls that size themselves measure their text; then the
    // window's own sizings run. Any of them may cause new work of the same kind: it runs at once
    // now.
    FNoticeHeldFor = {};
    const auto notices = std::exchange(FHeldFontChanges, {});
    for (const QPointer<QWidget>& control : notices) {
        if (control.isNull()) continue;
        QEvent change(QEvent::FontChange);
        QCoreApplication::sendEvent(control.data(), &change);
    }
    const auto polishes = std::exchange(FHeldPolishes, {});
    std::unordered_set<const QWidget*> held;
    for (const QPointer<QWidget>& control : polishes) {
        if (!control.isNull()) held.insert(control.data());
    }
    PolishTree(this, held);
    // A control moved out of the form meanwhile still gets the polish it was denied.
    for (const QPointer<QWidget>& control : polishes) {
        if (!control.isNull() && held.erase(control.data()) != 0) {
            QEvent polish(QEvent::Polish);
            QCoreApplication::sendEvent(control.data(), &polish);
        }
    }
    RunGuarded([this] { FormPolish(); });
}

void TForm::PolishTree(QWidget* widget, std::unordered_set<const QWidget*>& held) {
    if (held.erase(widget) != 0) {
        // Qt counts a held control as polished already: it is sent the polish it was denied.
        QEvent polish(QEvent::Polish);
        QCoreApplication::sendEvent(widget, &polish);
    } else if (!widget->testAttribute(Qt::WA_WState_Polished)) {
        // Added below a control that had been asked to polish itself before (Qt's polishing
        // stops there), and never asked itself.
        widget->ensurePolished();
    }
    std::vector<QPointer<QWidget>> children;
    for (QObject* child : widget->children()) {
        if (child->isWidgetType()) children.emplace_back(static_cast<QWidget*>(child));
    }
    for (const QPointer<QWidget>& child : children) {
        if (!child.isNull()) PolishTree(child.data(), held);
    }
}

void TForm::Maximize() {
    // Qt creates the native window of a form the moment its state is set. A form that has never
    // been shown takes the state when it first is, and reports it meanwhile, so that building a
    // hidden window asks nothing of the window system.
    FKeepMaximized = true;
    EnsureClient();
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
        flags |= Qt::FramelessWindowHint;
    }
    const bool visible = isVisible();
    // Before the native window exists the flags are only kept until it is made; Qt's way of
    // setting them would take the form off its parent and put it back, with every notice that
    // sends, to change what nothing has read yet.
    if (testAttribute(Qt::WA_WState_Created)) {
        setWindowFlags(flags);
    } else {
        overrideWindowFlags(flags);
    }
    if (!shown && FTitleBar == nullptr) {
        FTitleBar = new TDrawnTitleBar(this);
        EnsureClient();
    }
    if (FClientSize.isValid()) SetClientSize(FClientSize.width(), FClientSize.height());
    LayOutClient();
    WriteDecorations();
    if (visible) show();
}

void TForm::LayOutClient() {
    if (FClient == nullptr) return;
    const bool drawnBar = FTitleBar != nullptr && !FTitleButtons;
    const int top = drawnBar ? DrawnTitleBarHeight : 0;
    if (FTitleBar != nullptr) {
        FTitleBar->setGeometry(0, 0, width(), top);
        FTitleBar->setVisible(drawnBar);
    }
    // The design keeps its size and lies in the middle of a larger area (a maximised form on a
    // large screen); an area smaller than the design shows its top-left part, as before.
    QRect area(0, top, width(), height() - top);
    if (FClientSize.isValid()) {
        if (area.width() > FClientSize.width()) {
            area.setLeft(area.left() + (area.width() - FClientSize.width()) / 2);
            area.setWidth(FClientSize.width());
        }
        if (area.height() > FClientSize.height()) {
            area.setTop(area.top() + (area.height() - FClientSize.height()) / 2);
            area.setHeight(FClientSize.height());
        }
    }
    FClient->setGeometry(area);
    update();
}

namespace {

// The desk: its colour at the top and at the bottom, and the shadow under the design, six rings
// of a dark blue-grey around it, ring r (1 next to the design, lower by two pixels) as strong as
// 36 / r out of 255 and covering the rings inside it.
constexpr QRgb DeskTop = 0xFFE4E9EF;
constexpr QRgb DeskBottom = 0xFFC3CDD8;
constexpr QRgb ShadowShade = 0xFF203040;
constexpr int ShadowRings = 6;
constexpr int ShadowDrop = 2;

// A desk pixel under the shadow rings from depth to the outermost, each blended over the last:
// what is left of the desk under them is the product of what each ring leaves of it.
QRgb Shaded(QRgb desk, int depth) {
    double left = 1;
    for (int ring = depth; ring <= ShadowRings; ++ring) left *= 1 - (36 / ring) / 255.0;
    const auto mix = [left](int under, int shade) { return static_cast<int>(under * left + shade * (1 - left) + 0.5); };
    return qRgb(mix(qRed(desk), qRed(ShadowShade)), mix(qGreen(desk), qGreen(ShadowShade)),
                mix(qBlue(desk), qBlue(ShadowShade)));
}

}  // namespace

// The margins around a design smaller than its form: a quiet sheet of light blue-grey, lighter
// at the top, with a soft shadow under the design, so that the design reads as the window and
// the margins as the desk it lies on.
//
// The desk is a large part of a maximised window's first paint, so it is drawn with plain
// rectangles under plain rectangular clips, which Qt fills whole rows at a time: each rectangle
// of the margins in turn is the clip, and the rows of one colour are filled as one band; the
// shadow's pixels are worked out here and copied in. A gradient brush, translucent rings, or any
// fill through the form's own region less its controls, is blended pixel by pixel and span by
// span (and spread over worker threads), which cost more than the cover's text and pictures.
void TForm::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (FClient == nullptr) return;
    const QRect design = FClient->geometry();
    const int top = FTitleBar != nullptr && FTitleBar->isVisible() ? FTitleBar->height() : 0;
    const QRect area(0, top, width(), height() - top);
    if (design.size() == area.size()) return;
    const QRegion margins = (QRegion(area) - QRegion(design)) & event->region();
    if (margins.isEmpty()) return;
    QPainter painter(this);
    // The colour of a row: from the top colour at the area's first row to the bottom one at its
    // last, taken at the middle of the row.
    std::vector<QRgb> deskRows(static_cast<size_t>(std::max(1, area.height())));
    for (size_t row = 0; row < deskRows.size(); ++row) {
        const double t = (row + 0.5) / deskRows.size();
        const auto mix = [t](int from, int to) { return static_cast<int>(from + (to - from) * t + 0.5); };
        deskRows[row] = qRgb(mix(qRed(DeskTop), qRed(DeskBottom)), mix(qGreen(DeskTop), qGreen(DeskBottom)),
                             mix(qBlue(DeskTop), qBlue(DeskBottom)));
    }
    const auto rowColour = [&](int y) {
        return deskRows[static_cast<size_t>(std::clamp(y - area.top(), 0, static_cast<int>(deskRows.size()) - 1))];
    };
    for (const QRect& part : margins) {
        painter.setClipRect(part);
        for (int y = part.top(); y <= part.bottom();) {
            const QRgb colour = rowColour(y);
            int end = y + 1;
            while (end <= part.bottom() && rowColour(end) == colour) ++end;
            painter.fillRect(QRect(part.left(), y, part.width(), end - y), QColor(colour));
            y = end;
        }
    }
    // A pixel's depth in the shadow: the innermost ring that covers it.
    const QRect shadow = design.adjusted(-ShadowRings, -ShadowRings + ShadowDrop, ShadowRings, ShadowRings + ShadowDrop);
    const QRegion shaded = (QRegion(shadow) - QRegion(design)) & margins;
    for (const QRect& part : shaded) {
        QImage image(part.size(), QImage::Format_RGB32);
        const int width = part.width();
        auto* const first = reinterpret_cast<QRgb*>(image.bits());
        const qsizetype stride = image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
        // Beside the design the columns go deeper outwards; above and below it, only the rows.
        const int besideFrom = std::max(part.left(), design.left()) - part.left();
        const int besideTo = std::min(part.right(), design.right()) - part.left();
        QRgb shades[ShadowRings + 1] = {};
        QRgb shadesOver = 0;
        int previousDepth = 0;  // of the row above
        for (int row = 0; row < part.height(); ++row) {
            const int y = part.top() + row;
            const QRgb desk = rowColour(y);
            const bool sameDesk = row > 0 && desk == shadesOver;
            if (!sameDesk) {
                for (int depth = 1; depth <= ShadowRings; ++depth) shades[depth] = Shaded(desk, depth);
                shadesOver = desk;
            }
            const int rowDepth = std::max({1, design.top() + ShadowDrop - y, y - design.bottom() - ShadowDrop});
            QRgb* const line = first + row * stride;
            if (sameDesk && rowDepth == previousDepth) {
                std::copy(line - stride, line - stride + width, line);
                continue;
            }
            previousDepth = rowDepth;
            for (int column = 0; column < width; ++column) {
                if (column == besideFrom && besideFrom <= besideTo) {
                    std::fill(line + besideFrom, line + besideTo + 1, shades[rowDepth]);
                    column = besideTo;
                    continue;
                }
                const int x = part.left() + column;
                line[column] = shades[std::max({rowDepth, design.left() - x, x - design.right()})];
            }
        }
        painter.setClipRect(part);
        painter.drawImage(part.topLeft(), image);
    }
}

void TForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOutClient();
}

void TForm::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    // A control added after the title bar: moved below it once it is built, or with the rest
    // when the form settles.
    if (event->added() && FClient != nullptr && FFontsSettled && event->child()->isWidgetType() &&
        !FAdoptPending) {
        FAdoptPending = true;
        QMetaObject::invokeMethod(
            this, [this] { AdoptControls(); }, Qt::QueuedConnection);
    }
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
            SetBlocked(widget, true);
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
        if (widget) SetBlocked(widget, false);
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
    GiveBackWhileCovered(this);
    WriteDecorations();
    // Shown by any route (not only Show): the transient parent is written once Qt has mapped
    // the window.
    QPointer<TForm> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->isVisible()) return;
        self->SetTransientFor(self->Above());
        self->FillScreenIfUnmanaged();
    });
    UpdatePopupsOfThis();
    RunGuarded([this] { FormShow(); });
}

void TForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Minimising hides the window spontaneously; only a real hide ends the blocking beneath.
    if (event->spontaneous()) return;
    if (!InModalLoop()) Unblock();
    UpdatePopupsOfThis();
    GiveBackWhenHidden(this);
}

void TForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (FTitleBar != nullptr &&
        (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::ActivationChange))
        FTitleBar->update();
    if (event->type() != QEvent::WindowStateChange) return;
    QPointer<TForm> self(this);
    if (windowState() & Qt::WindowMaximized) {
        QTimer::singleShot(0, this, [self] {
            if (self) self->FillScreenIfUnmanaged();
        });
    }
    if (FTitleButtons) return;
    // A window without title-bar buttons cannot be minimised: whatever the window manager
    // offers, it comes back at once, and once it is back on screen (a window manager may restore
    // it together with the window beneath it, after the request) it is raised again.
    const bool wasMinimized =
        (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized) != 0;
    if (isMinimized()) {
        QTimer::singleShot(0, this, [self] {
            if (self && self->isVisible() && self->isMinimized()) self->BringToFront();
        });
    } else if (wasMinimized) {
        QTimer::singleShot(0, this, [self] {
            if (self && self->isVisible() && !self->isMinimized()) self->Show();
        });
    }
    // Nor can it be restored from maximised, which the window manager may still offer (a key,
    // its window menu): the program maximises it again.
    if (FKeepMaximized &&
        !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) {
        QTimer::singleShot(0, this, [self] {
            if (!self || !self->isVisible() ||
                (self->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
                return;
            self->setWindowState(self->windowState() | Qt::WindowMaximized);
            self->AskToMaximize();
        });
    }
}

}  // namespace ortex
