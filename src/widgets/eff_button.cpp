// The cross-fade image button: its pictures, painting, clicks and the fades between its faces.
#include "widgets/eff_button.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/application.h"
#include "platform/binding.h"
#include "platform/qt_bitmap.h"
#include "widgets/blend.h"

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
            qApp->installEventFilter(created);
            return created;
        }();
        return *tracker;
    }

    TState State = TState::Unknown;
    QPoint Global;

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
            break;
        case QEvent::Enter:
            if (watched->isWindowType() || watched->isWidgetType()) {
                Global = static_cast<QEnterEvent*>(event)->globalPosition().toPoint();
                State = TState::Known;
            }
            break;
        case QEvent::Leave:
            // The pointer has left one of the program's windows for somewhere else.
            if (watched->isWindowType() ||
                (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()))
                State = TState::Outside;
            break;
        default:
            break;
        }
        return false;
    }

private:
    TPointerTracker() = default;
};

TEffectButton::TEffectButton(QWidget* owner) : QWidget(owner) {
    TPointerTracker::Instance();
    setFocusPolicy(Qt::NoFocus);
    // The part the picture leaves free shows the parent's colour (the palette is inherited).
    setAutoFillBackground(true);
    setAttribute(Qt::WA_Hover, false);
    FInterval = 300;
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

void TEffectButton::LoadPendingFaces() const {
    if (FPendingFaces) std::exchange(FPendingFaces, nullptr)();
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
    update();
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

    QPointer<TEffectButton> alive(this);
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
