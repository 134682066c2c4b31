// The program as a whole: title, main form, pending-event processing, termination and the
// activation notice of forms.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <initializer_list>
#include <vector>

class QWindow;

namespace ortex {

class TForm;

class TApplication : public QObject {
    Q_OBJECT
public:
    // The one instance; created on first use. A QApplication must exist before.
    static TApplication& Instance();

    // Sets the name under which the program as a whole is listed ("Ортекс"): a screen reader
    // reads it (InstallAccessibility). The window class that window managers read is a Latin-1
    // property, taken from Qt's application name: that gets the title's ASCII form.
    void SetTitle(const QString& title);
    QString Title() const { return FTitle; }

    // The form whose closing ends the program (start-up names the first window it creates).
    TForm* MainForm() const { return FMainForm; }
    void SetMainForm(TForm* form) { FMainForm = form; }

    // Processes all pending events once (input and repaints) and returns.
    void ProcessMessages();
    // True once the program has started to end (main form closed, Terminate called).
    bool Terminated() const { return FTerminated; }
    // Starts ending the program: every modal loop and fade unwinds, then the event loop quits.
    void Terminate();

    // The form of the program that last received the focus from another of its forms.
    TForm* ActiveForm() const { return FActiveForm; }

    // Called by TForm itself.
    void RegisterForm(TForm* form);
    void UnregisterForm(TForm* form);
    const std::vector<TForm*>& Forms() const { return FForms; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TApplication();
    void FocusWindowChanged(QWindow* window);
    TForm* FormOf(const QWindow* window) const;  // null for any window not a form's
    // A click on or the activation of a disabled form brings the form that blocks it back.
    bool BringBlockerToFront(TForm* form);

    QString FTitle;
    TForm* FMainForm = nullptr;
    TForm* FActiveForm = nullptr;
    bool FTerminated = false;
    std::vector<TForm*> FForms;
};

inline TApplication& Application() { return TApplication::Instance(); }

// Shows watcher, through its eventFilter, the events of the given kinds sent to any object of the
// program, as an event filter installed on the application would be shown them. The program
// installs one filter there for all its watchers: Qt calls every application filter for every
// event, and building the windows alone sends thousands that no watcher wants. Watchers are
// called newest first, as Qt calls its application filters; the first whose eventFilter returns
// true stops the event. A watcher destroyed is left out from then on.
void WatchApplicationEvents(QObject* watcher, std::initializer_list<QEvent::Type> kinds);

}  // namespace ortex
