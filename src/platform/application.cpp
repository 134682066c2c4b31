// The program as a whole: title, main form, pending-event processing, termination and the
// activation notice of forms.
#include "platform/application.h"

#include <QApplication>
#include <QWindow>
#include <algorithm>

#include "platform/form.h"

namespace ortex {

TApplication& TApplication::Instance() {
    static TApplication* instance = new TApplication();
    return *instance;
}

TApplication::TApplication() {
    // Quitting is the main form's decision alone: hiding windows must never end the program.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TApplication::FocusWindowChanged);
}

void TApplication::SetTitle(const QString& title) {
    FTitle = title;
    QCoreApplication::setApplicationName(title);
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

void TApplication::RegisterForm(TForm* form) {
    FForms.push_back(form);
}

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
    for (TForm* form : FForms) {
        if (form->windowHandle() == window) {
            if (form != FActiveForm) {
                FActiveForm = form;
                form->NotifyActivated();
            }
            return;
        }
    }
}

}  // namespace ortex
