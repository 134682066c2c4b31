// The cross-fade image button: its pictures, painting, clicks and the fades between its faces.
#include "widgets/eff_button.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QShowEvent>
#include <QThread>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "platform/application.h"
#include "platform/binding.h"
#include "platform/form.h"
#include "platform/qt_bitmap.h"
#include "widgets/blend.h"
#include "widgets/eff_button_accessible.h"

namespace ortex {

namespace {

// The event-loop levels of the fades that run, innermost last. A click handled between the frames
// of a fade may open a modal window, whose own loop runs inside that fade; the buttons of that
// window fade at the new level while the outer fade waits for its loop to end.
std::vector<int> GFadeLevels;
bool GSettleQueued = false;

int LoopLevel() { return QThread::currentThread()->loopLevel(); }

// True while a fade runs at the current loop level: notices are then held until it ends.
bool FadeBlocked() { return !GFadeLevels.empty() && GFadeLevels.back() >= LoopLevel(); }
std::vector<TEffectButton*> GButtons;

// A QImage over the bitmap's own bytes (no copy); valid while the bitmap is unchanged.
QImage ImageOver(const TBitmap& bitmap) {
    return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.BytesPerLine(),
                  QImage::Format_BGR888);
}

}  // namespace

// Where the pointer is, as far as the program's own windows have seen it. Qt's enter and leave
// notices arrive re-entrantly while a fade processes events, sometimes out of order and
// sometimes not at all, so the buttons decide from the pointer's last known position instead.
class TPointerTracker : public QObject {
public:
    enum class TState { Unknown, Outside, Known };

    static TPointerTracker& Instance() {
        static TPointerTracker* tracker = [] {
            auto* created = new TPointerTracker;
            WatchApplicationEvents(created, {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                             QEvent::Enter, QEvent::Show, QEvent::WindowActivate, QEvent::Leave});
            return created;
        }();
        return *tracker;
    }

    TState State = TState::Unknown;
    QPoint Global;

    // True when the button cannot be seen: its window is hidden or minimised, or another of the
    // program's opaque windows, shown or activated after it, covers the whole button.
    bool HiddenFromView(const QWidget* button) const {
        const QWidget* window = button->window();
        if (!button->isVisible() || window->isMinimized()) return true;
        const QRect area(button->mapToGlobal(QPoint(0, 0)), button->size());
        const auto own = FStacking.find(window);
        const quint64 level = own == FStacking.end() ? 0 : own->second;
        for (const QWidget* other : QApplication::topLevelWidgets()) {
            if (other == window || !other->isVisible() || other->isMinimized()) continue;
            if (other->testAttribute(Qt::WA_TranslucentBackground) || other->windowOpacity() < 1.0) continue;
            const auto found = FStacking.find(other);
            if (found == FStacking.end() || found->second <= level) continue;
            if (other->frameGeometry().contains(area)) return true;
        }
        return false;
    }

protected:
    // The window-system events reach the QWindow before Qt derives the widgets' enter and leave
    // notices from them, so the position is already current when a notice arrives.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            Global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            State = TState::Known;
            if (event->type() == QEvent::MouseMove) SettleIfEntered();
            break;
        case QEvent::Enter:
            if (watched->isWindowType() || watched->isWidgetType()) {
                Global = static_cast<QEnterEvent*>(event)->globalPosition().toPoint();
                State = TState::Known;
            }
            break;
        case QEvent::Show:
        case QEvent::WindowActivate:
            // A window that opens, comes back from the task bar or is activated lies above the
            // program's other windows.
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
                Raised(static_cast<QWidget*>(watched));
            break;
        case QEvent::Leave:
            // The pointer has left one of the program's windows for somewhere else.
            if (watched->isWindowType() ||
                (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())) {
                State = TState::Outside;
                SettleIfEntered();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    TPointerTracker() = default;

    // A button may show its entered face without Qt having sent it an enter notice: it faded in
    // because the pointer lay over it when another fade ended, or when the window above it
    // closed, and Qt, which had seen the pointer enter no widget of its window, sends it no leave
    // notice either. Whenever the pointer moves, or leaves a window, while a button shows that
    // face, the buttons settle again (nothing happens while the pointer stays on that button).
    static void SettleIfEntered() {
        for (const TEffectButton* button : GButtons)
            if (button->FShowsEnter) {
                TEffectButton::SettleLater();
                return;
            }
    }

    void Raised(QWidget* window) {
        if (FStacking.insert_or_assign(window, ++FLastLevel).second)
            connect(window, &QObject::destroyed, this, [this, window] { FStacking.erase(window); });
    }

    // The order in which the program's windows last came up, a higher level above a lower one.
    std::map<const QWidget*, quint64> FStacking;
    quint64 FLastLevel = 0;
};

namespace {

bool GKeyboardInUse = false;

// The keys that move the focus or press a control, as against those that type text.
bool NavigationKey(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

// The form a control lies in, for the keyboard's way; message boxes, the lists' drop-downs and
// other windows keep Qt's own keyboard handling.
QWidget* FormOf(QObject* object) {
    if (!object->isWidgetType()) return nullptr;
    QWidget* window = static_cast<QWidget*>(object)->window();
    return qobject_cast<TForm*>(window) != nullptr ? window : nullptr;
}

void RepaintFocusedButton() {
    if (auto* button = qobject_cast<TEffectButton*>(QApplication::focusWidget())) button->update();
}

void SetKeyboardInUse(bool inUse) {
    if (GKeyboardInUse == inUse) return;
    GKeyboardInUse = inUse;
    // Qt's own controls show their focus once the window has seen a keyboard focus change.
    if (inUse) {
        if (QWidget* window = QApplication::activeWindow())
            window->setAttribute(Qt::WA_KeyboardFocusChange);
    }
    RepaintFocusedButton();
}

// The Tab stop that control is, or lies in (a list's edit field stands for the list); null if none.
QWidget* StopOf(QWidget* control) {
    for (QWidget* w = control; w != nullptr && !w->isWindow(); w = w->parentWidget())
        if (IsTabStop(w)) return w;
    return nullptr;
}

// The Tab stop that last had the focus in each form. A window that is disabled under a modal one
// loses its focus in Qt; it gets it back here when it is active again.
std::map<const QWidget*, QPointer<QWidget>> GLastStop;

// The focus is somewhere Tab would not stop (hidden, disabled, covered, or nowhere): it goes back
// to the stop that had it last, if that is still one, else to the first Tab stop of the window.
void RepairFocus(QWidget* window) {
    if (window == nullptr || !window->isVisible()) return;
    if (StopOf(window->focusWidget()) != nullptr) return;
    const auto last = GLastStop.find(window);
    if (last != GLastStop.end() && last->second && last->second->window() == window &&
        IsTabStop(last->second)) {
        last->second->setFocus(Qt::OtherFocusReason);
        return;
    }
    FocusFirstTabStop(window);
}

void RepairFocusLater() {
    QMetaObject::invokeMethod(
        qApp,
        [] {
            if (QWidget* active = QApplication::activeWindow()) RepairFocus(FormOf(active));
        },
        Qt::QueuedConnection);
}

void MoveFocus(QWidget* window, bool forward) {
    const std::vector<QWidget*> stops = TabStops(window);
    if (stops.empty()) return;
    QWidget* focused = QApplication::focusWidget();
    const auto n = static_cast<long>(stops.size());
    long index = -1;
    for (long i = 0; i < n; ++i)
        if (focused != nullptr && (stops[i] == focused || stops[i]->isAncestorOf(focused))) index = i;
    long target;
    if (index >= 0) {
        target = (index + (forward ? 1 : n - 1)) % n;
    } else {
        // From a control Tab does not stop at: the next stop after it in the chain.
        target = forward ? 0 : n - 1;
        if (focused != nullptr) {
            for (QWidget* w = forward ? focused->nextInFocusChain() : focused->previousInFocusChain();
                 w != focused && w != nullptr;
                 w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
                const auto found = std::find(stops.begin(), stops.end(), w);
                if (found != stops.end()) {
                    target = found - stops.begin();
                    break;
                }
            }
        }
    }
    stops[static_cast<size_t>(target)]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

}  // namespace

class TKeyboardPath : public QObject {
public:
    static void Install() {
        static TKeyboardPath* path = [] {
            auto* created = new TKeyboardPath;
            WatchApplicationEvents(created, {QEvent::KeyPress, QEvent::MouseButtonPress, QEvent::MouseButtonDblClick,
                                             QEvent::Show, QEvent::FocusIn, QEvent::WindowActivate});
            return created;
        }();
        (void)path;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (!NavigationKey(key) || !watched->isWidgetType()) break;
            SetKeyboardInUse(true);
            QWidget* form = FormOf(watched);
            if (form == nullptr || QApplication::activePopupWidget() != nullptr) break;
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
            const bool tab = key->key() == Qt::Key_Tab && modifiers == Qt::NoModifier;
            const bool backtab = (key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Tab) &&
                                 modifiers == Qt::ShiftModifier;
            if (tab || backtab) {
                MoveFocus(form, tab);
                return true;
            }
            RepairFocusLater();
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (watched->isWidgetType()) SetKeyboardInUse(false);
            break;
        case QEvent::Show:
            // A form that opens gives the focus to its first Tab stop. Its children are shown by
            // now; the focus takes effect when the window is activated. Opened again by the mouse,
            // it keeps the control that had the focus, as Qt does, so that the mouse alone sees
            // the same text cursor in the same field.
            if (!static_cast<QShowEvent*>(event)->spontaneous() && watched->isWidgetType() &&
                FormOf(watched) == watched) {
                auto* window = static_cast<QWidget*>(watched);
                if (GKeyboardInUse) window->setAttribute(Qt::WA_KeyboardFocusChange);
                if (GKeyboardInUse || StopOf(window->focusWidget()) == nullptr) FocusFirstTabStop(window);
            }
            break;
        case QEvent::FocusIn:
            if (watched->isWidgetType()) {
                auto* control = static_cast<QWidget*>(watched);
                if (FormOf(control) != nullptr && !control->isWindow())
                    if (QWidget* stop = StopOf(control)) GLastStop[control->window()] = stop;
            }
            break;
        case QEvent::WindowActivate:
            if (watched->isWidgetType() && FormOf(watched) == watched) {
                auto* window = static_cast<QWidget*>(watched);
                if (GKeyboardInUse) window->setAttribute(Qt::WA_KeyboardFocusChange);
                // Before Qt gives the focus back: a control hidden while the window was inactive
                // would hand it to whatever follows it in Qt's chain. Once more afterwards, for
                // what Qt chose itself.
                RepairFocus(window);
                QPointer<QWidget> alive(window);
                QMetaObject::invokeMethod(qApp, [alive] { if (alive) RepairFocus(alive); }, Qt::QueuedConnection);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    TKeyboardPath() = default;
};

bool KeyboardInUse() { return GKeyboardInUse; }

namespace {

// Qt lets Tab stop only at the checked option of a group of radio buttons, where the arrows then
// move and choose at once. Every option here is a Tab stop, so that the student reaches an option
// without choosing the ones on the way (each choice is a step of the bench or an answer).
bool TakesTabFocus(const QWidget* control) {
    if ((control->focusPolicy() & Qt::TabFocus) != 0) return true;
    const auto* option = qobject_cast<const QRadioButton*>(control);
    return option != nullptr && option->autoExclusive() && (control->focusPolicy() & Qt::ClickFocus) != 0;
}

}  // namespace

bool IsTabStop(const QWidget* control) {
    if (control == nullptr) return false;
    const QWidget* window = control->window();
    if (control == window || !control->isVisible() || !control->isEnabled()) return false;
    if (control->focusProxy() != nullptr || !TakesTabFocus(control)) return false;
    const QWidget* hit = window->childAt(control->mapTo(window, control->rect().center()));
    return hit != nullptr && (hit == control || control->isAncestorOf(hit));
}

std::vector<QWidget*> TabStops(const QWidget* window) {
    std::vector<QWidget*> stops;
    for (QWidget* w = window->nextInFocusChain(); w != nullptr && w != window; w = w->nextInFocusChain()) {
        if (w->window() == window && IsTabStop(w)) stops.push_back(w);
    }
    return stops;
}

void FocusFirstTabStop(QWidget* window) {
    const std::vector<QWidget*> stops = TabStops(window);
    if (!stops.empty()) stops.front()->setFocus(Qt::OtherFocusReason);
}

TEffectButton::TEffectButton(QWidget* owner) : QWidget(owner) {
    // Before anything can ask a screen reader's question about this button.
    InstallEffectButtonAccessibility();
    TPointerTracker::Instance();
    TKeyboardPath::Install();
    setFocusPolicy(Qt::TabFocus);
    // The part the picture leaves free shows the parent's colour (the palette is inherited).
    setAutoFillBackground(true);
    setAttribute(Qt::WA_Hover, false);
    GButtons.push_back(this);
}

TEffectButton::~TEffectButton() {
    GButtons.erase(std::remove(GButtons.begin(), GButtons.end(), this), GButtons.end());
}

bool TEffectButton::FadeRunning() { return !GFadeLevels.empty(); }

void TEffectButton::Click() {
    // A window behind a modal message box takes no clicks; its handlers must not run inside the
    // box's loop.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != window()) return;
    if (isEnabled() && isVisible() && onClick) RunGuarded(onClick);
}

void TEffectButton::SetCaption(const QString& caption) { FCaption = caption; }

void TEffectButton::SetInterval(int interval) { FInterval = std::max(0, interval); }

void TEffectButton::SetLeaveImage(const TPicture& picture) {
    SetLeaveImage(picture.Kind == TPictureKind::Bitmap ? picture.Image : TBitmap());
}

void TEffectButton::SetEnterImage(const TPicture& picture) {
    SetEnterImage(picture.Kind == TPictureKind::Bitmap ? picture.Image : TBitmap());
}

// Loading the pending faces changes nothing on screen: a button with pending faces has not been
// drawn since they were given, so its next paint (the one loading them, or one already due) draws
// them. Asking for a repaint here would draw the button twice at its window's first showing.
void TEffectButton::LoadPendingFaces() const {
    if (!FPendingFaces) return;
    auto* self = const_cast<TEffectButton*>(this);
    const bool loading = std::exchange(self->FLoadingFaces, true);
    std::exchange(FPendingFaces, nullptr)();
    self->FLoadingFaces = loading;
}

void TEffectButton::SetLeaveImage(const TBitmap& bitmap) {
    LoadPendingFaces();
    FLeave = bitmap.Empty() ? TBitmap() : bitmap;
    PictureChanged();
}

void TEffectButton::SetEnterImage(const TBitmap& bitmap) {
    LoadPendingFaces();
    FEnter = bitmap.Empty() ? TBitmap() : bitmap;
    if (FEnter.Empty()) FShowsEnter = false;  // without an entered face there is nothing to undo
    PictureChanged();
}

void TEffectButton::PictureChanged() {
    ++FPictureGeneration;
    FLeaveShown = FLeave.Empty() ? QImage() : ImageOver(FLeave);
    if (!FLoadingFaces) update();
}

void TEffectButton::DrawCaption(QPainter& painter) {
    if (FCaption.isEmpty()) return;
    const QFontMetrics metrics(font());
    const QSize text = metrics.size(Qt::TextSingleLine, FCaption);
    const int x = width() / 2 - text.width() / 2;
    const int y = height() / 2 - text.height() / 2;
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(x, y, text.width(), text.height()), Qt::TextSingleLine, FCaption);
    painter.setBackgroundMode(Qt::OpaqueMode);
}

void TEffectButton::paintEvent(QPaintEvent*) {
    LoadPendingFaces();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);  // the faces at a scale above 1
    painter.setFont(font());
    DrawCaption(painter);
    if (FFrame) {
        painter.drawImage(0, 0, ImageOver(*FFrame));
        DrawCaption(painter);
    } else if (!FLeaveShown.isNull()) {
        painter.drawImage(0, 0, FLeaveShown);
        DrawCaption(painter);
    }
    if (hasFocus() && KeyboardInUse()) DrawFocusMark(painter);
}

// A dotted frame inside the button's edge, black dots over a white line, so that it shows on the
// light and the dark pictures alike.
void TEffectButton::DrawFocusMark(QPainter& painter) {
    const int inset = height() < 24 ? 2 : 3;
    const QRect frame = rect().adjusted(inset, inset, -inset - 1, -inset - 1);
    if (frame.width() < 2 || frame.height() < 2) return;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1, Qt::SolidLine));
    painter.drawRect(frame);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(frame);
}

// Draws one frame of a fade onto the button at once, not through a queued repaint request.
void TEffectButton::DrawFrame(const TBitmap& frame) {
    FFrame = &frame;
    repaint();
    FFrame = nullptr;
    ++FFramesDrawn;
}

void TEffectButton::FadeImages(TBitmap& from, TBitmap& to) {
    TBitmap work;
    const int height = std::min(from.Height(), to.Height());
    const int width = std::min(from.Width(), to.Width());
    from.SetSize(width, height);
    to.SetSize(width, height);
    work.SetSize(width, height);
    // The cut pictures are the button's pictures from now on.
    FLeaveShown = FLeave.Empty() ? QImage() : ImageOver(FLeave);
    const unsigned generation = FPictureGeneration;
    const int interval = FInterval;
    const size_t bytes = static_cast<size_t>(work.BytesPerLine()) * work.Height();

    // Nobody sees the frames of a button that is hidden from view (a window of the program that
    // has just opened over it, say): the fade goes straight to its last frame, which the window
    // keeps for the moment it is seen again. The frames would only hold up that new window.
    const TPointerTracker& tracker = TPointerTracker::Instance();
    QPointer<TEffectButton> alive(this);
    if (!tracker.HiddenFromView(this)) {
        DrawFrame(from);
        for (int step = 1; step <= interval - 1; ++step) {
            BlendBytes(from.Bits(), to.Bits(), work.Bits(), bytes, step, interval);
            DrawFrame(work);
            Application().ProcessMessages();
            if (!alive) return;  // the button went away with its window while events ran
            // A handler that ran in between gave the button new pictures: the old frames would
            // mix pictures of different sizes, so the fade goes straight to its end.
            if (FPictureGeneration != generation) break;
            if (Application().Terminated()) break;
            if (tracker.HiddenFromView(this)) break;
        }
    }
    DrawFrame(to);
}

TEffectButton* TEffectButton::ButtonUnderPointer() {
    const TPointerTracker& tracker = TPointerTracker::Instance();
    if (tracker.State == TPointerTracker::TState::Outside) return nullptr;
    if (tracker.State == TPointerTracker::TState::Unknown) {
        for (TEffectButton* button : GButtons)
            if (button->FNoticedInside && button->isEnabled() && button->isVisible()) return button;
        return nullptr;
    }
    for (QWidget* widget = QApplication::widgetAt(tracker.Global); widget;
         widget = widget->parentWidget()) {
        if (auto* button = qobject_cast<TEffectButton*>(widget))
            return button->isEnabled() && button->isVisible() ? button : nullptr;
        if (widget->isWindow()) break;
    }
    return nullptr;
}

void TEffectButton::Settle() {
    while (!FadeBlocked() && !Application().Terminated()) {
        TEffectButton* target = ButtonUnderPointer();
        if (target && target->FFading) target = nullptr;
        if (target) target->LoadPendingFaces();
        TEffectButton* leaving = nullptr;
        for (TEffectButton* button : GButtons)
            if (button->FShowsEnter && button != target && !button->FFading) {
                leaving = button;
                break;
            }
        if (leaving && !leaving->isVisible()) {
            // A hidden button shows nothing to fade; it simply rests again.
            leaving->FShowsEnter = false;
            continue;
        }
        TEffectButton* fading = leaving;
        if (!fading && target && !target->FShowsEnter && !target->FEnter.Empty()) fading = target;
        if (!fading) return;

        QPointer<TEffectButton> alive(fading);
        GFadeLevels.push_back(LoopLevel());
        fading->FFading = true;
        const bool entering = fading != leaving;
        fading->FShowsEnter = entering;
        if (entering)
            fading->FadeImages(fading->FLeave, fading->FEnter);
        else
            fading->FadeImages(fading->FEnter, fading->FLeave);
        if (alive) fading->FFading = false;
        GFadeLevels.pop_back();
    }
}

void TEffectButton::SettleLater() {
    if (GSettleQueued) return;
    GSettleQueued = true;
    QMetaObject::invokeMethod(
        qApp,
        [] {
            GSettleQueued = false;
            Settle();
        },
        Qt::QueuedConnection);
}

// Qt delivers enter and leave notices synchronously from inside whatever call changed the widget
// under the pointer (showing a message box, hiding a panel, enabling a button), so a fade run
// right there would process events inside that call. The fades start at the next idle moment
// instead, as they would from an idle-time notice.
void TEffectButton::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    FNoticedInside = true;
    SettleLater();
}

void TEffectButton::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    FNoticedInside = false;
    SettleLater();
}

void TEffectButton::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Disabled under the pointer: fade back once the handler that disabled it has returned.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && FShowsEnter) SettleLater();
}

// Enter and Space press the button at once, as a click does; a held key presses it only once.
void TEffectButton::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool press = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                       event->key() == Qt::Key_Space;
    if (!press || modifiers != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (!event->isAutoRepeat()) Click();
}

// Qt repaints a control whenever it gains or loses the focus. A repaint shows LeaveImage, so it
// would undo a button's entered face under the pointer: the button repaints only when its mark
// comes or goes.
void TEffectButton::focusInEvent(QFocusEvent*) {
    if (KeyboardInUse()) update();
}

void TEffectButton::focusOutEvent(QFocusEvent*) {
    if (KeyboardInUse()) update();
}

void TEffectButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) FPressed = true;
    event->accept();
}

void TEffectButton::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = event->button() == Qt::LeftButton && FPressed &&
                       rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton) FPressed = false;
    event->accept();
    if (click && onClick) RunGuarded(onClick);
}

}  // namespace ortex
