// The program as a whole: title, main form, pending-event processing, termination and the
// activation notice of forms.
#include "platform/application.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "platform/form.h"

namespace ortex {

namespace {

// The Latin letters of each Cyrillic letter, а to я; other characters stay when they are ASCII.
QString AsciiName(const QString& text) {
    static const char* const Letters[] = {"a",  "b",  "v",  "g",    "d", "e", "zh", "z", "i",  "y", "k",
                                          "l",  "m",  "n",  "o",    "p", "r", "s",  "t", "u",  "f", "kh",
                                          "ts", "ch", "sh", "shch", "",  "y", "",   "e", "yu", "ya"};
    QString ascii;
    for (const QChar c : text) {
        const QChar lower = c.toLower();
        QString part;
        if (lower >= QChar(0x0430) && lower <= QChar(0x044F)) {
            part = QLatin1String(Letters[lower.unicode() - 0x0430]);
        } else if (lower == QChar(0x0451)) {
            part = QStringLiteral("e");
        } else if (c.unicode() < 0x80) {
            part = c;
        }
        if (c != lower && !part.isEmpty()) part[0] = part[0].toUpper();
        ascii += part;
    }
    return ascii;
}

// The program's one application event filter: it hands each event to the watchers of its kind.
class TEventWatch : public QObject {
public:
    // Kinds from here on are user events, which nobody watches.
    static constexpr int Kinds = QEvent::User;

    static TEventWatch& Instance() {
        static TEventWatch* watch = [] {
            auto* created = new TEventWatch;
            qApp->installEventFilter(created);
            return created;
        }();
        return *watch;
    }

    void Add(QObject* watcher, std::initializer_list<QEvent::Type> kinds) {
        for (const QEvent::Type kind : kinds) {
            if (kind < 0 || kind >= Kinds) continue;
            std::vector<QPointer<QObject>>& watchers = FWatchers[static_cast<size_t>(kind)];
            // Destroyed watchers are let go of only between events: an event being handed out goes
            // through the list by index, which must keep its places meanwhile.
            if (FHandingOut == 0) {
                watchers.erase(std::remove(watchers.begin(), watchers.end(), nullptr), watchers.end());
            }
            watchers.emplace_back(watcher);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const int kind = event->type();
        if (kind >= Kinds) return false;
        const std::vector<QPointer<QObject>>& watchers = FWatchers[static_cast<size_t>(kind)];
        if (watchers.empty()) return false;
        // By index, newest first: a watcher added meanwhile goes at the end and sees the next one.
        ++FHandingOut;
        bool taken = false;
        for (size_t at = watchers.size(); at-- > 0 && !taken;) {
            QObject* watcher = watchers[at].data();
            taken = watcher != nullptr && watcher->eventFilter(watched, event);
        }
        --FHandingOut;
        return taken;
    }

private:
    TEventWatch() = default;

    std::vector<QPointer<QObject>> FWatchers[Kinds];
    int FHandingOut = 0;  // events being handed out, one inside another
};

}  // namespace

void WatchApplicationEvents(QObject* watcher, std::initializer_list<QEvent::Type> kinds) {
    TEventWatch::Instance().Add(watcher, kinds);
}

TApplication& TApplication::Instance() {
    static TApplication* instance = new TApplication();
    return *instance;
}

TApplication::TApplication() {
    // Quitting is the main form's decision alone: hiding windows must never end the program.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TApplication::FocusWindowChanged);
    WatchApplicationEvents(this, {QEvent::FontChange, QEvent::Polish, QEvent::PolishRequest,
                                  QEvent::MouseButtonPress, QEvent::NonClientAreaMouseButtonPress});
}

void TApplication::SetTitle(const QString& title) {
    FTitle = title;
    QCoreApplication::setApplicationName(AsciiName(title));
}

TForm* TApplication::FormOf(const QWindow* window) const {
    for (TForm* form : FForms) {
        if (form->windowHandle() == window) return form;
    }
    return nullptr;
}

bool TApplication::BringBlockerToFront(TForm* form) {
    if (form == nullptr || form->isEnabled() || form->BlockedBy() == nullptr) return false;
    TForm* blocker = form->BlockedBy();
    while (!blocker->isEnabled() && blocker->BlockedBy() != nullptr) blocker = blocker->BlockedBy();
    // A modal form that has been asked to close no longer holds the window beneath: the program
    // itself brings that window forward on its way out.
    if (!blocker->isVisible() || (blocker->InModalLoop() && blocker->ModalResult() != mrNone)) return false;
    // Later, once the window manager has finished the click or the activation that raised the
    // blocked window.
    QPointer<TForm> front(blocker);
    QTimer::singleShot(0, this, [front] {
        if (front && front->isVisible()) front->BringToFront();
    });
    return true;
}

bool TApplication::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::Polish:
        case QEvent::PolishRequest:
            // Held back until the control's form settles (TForm::HoldsFontWork).
            if (watched->isWidgetType()) {
                auto* control = static_cast<QWidget*>(watched);
                auto* form = qobject_cast<TForm*>(control->window());
                if (form != nullptr && form->HoldsFontWork(control, event)) return true;
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
            if (auto* window = qobject_cast<QWindow*>(watched)) BringBlockerToFront(FormOf(window));
            break;
        default:
            break;
    }
    return false;
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TApplication::Terminate() {
    if (FTerminated) return;
    FTerminated = true;
    // Every modal loop checks Terminated when it wakes; quit() ends the outermost loop.
    for (TForm* form : FForms) {
        if (form->InModalLoop()) form->SetModalResult(mrCancel);
    }
    QCoreApplication::quit();
}

void TApplication::RegisterForm(TForm* form) { FForms.push_back(form); }

void TApplication::UnregisterForm(TForm* form) {
    FForms.erase(std::remove(FForms.begin(), FForms.end(), form), FForms.end());
    if (FMainForm == form) FMainForm = nullptr;
    if (FActiveForm == form) FActiveForm = nullptr;
}

void TApplication::FocusWindowChanged(QWindow* window) {
    // Only the program's own forms count: message boxes, error boxes, other programs (null) and
    // any other top-level window leave the active form as it was, so coming back from them to the
    // same form fires nothing.
    if (window == nullptr) return;
    TForm* form = FormOf(window);
    // A blocked form never becomes the active one: the form that blocks it comes back instead.
    if (form == nullptr || BringBlockerToFront(form) || form == FActiveForm) return;
    FActiveForm = form;
    form->NotifyActivated();
}

}  // namespace ortex
