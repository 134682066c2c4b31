// The base of every window: showing, modal showing with a nested loop, closing, activation.
#include "platform/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>

#include "platform/application.h"
#include "platform/binding.h"

namespace ortex {

TForm::TForm(const QString& objectName) : QWidget(nullptr, Qt::Window) {
    setObjectName(objectName);
    setAttribute(Qt::WA_DeleteOnClose, false);
    Application().RegisterForm(this);
}

TForm::~TForm() { Application().UnregisterForm(this); }

void TForm::Show() {
    setVisible(true);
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

void TForm::BringToFront() { Show(); }

void TForm::SetScreenPosition(int left, int top) { move(left, top); }

void TForm::Maximize() { setWindowState(windowState() | Qt::WindowMaximized); }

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
    FModalResult = mrNone;
    setEnabled(true);
    Show();
    QEventLoop loop;
    FModalLoop = &loop;
    while (FModalResult == mrNone && !Application().Terminated()) loop.exec();
    FModalLoop = nullptr;
    const int result = FModalResult == mrNone ? mrCancel : FModalResult;
    for (const auto& widget : disabled) {
        if (widget) widget->setEnabled(true);
    }
    CloseNow();
    if (previousActive && previousActive->isVisible() && !Application().Terminated()) {
        previousActive->activateWindow();
    }
    return result;
}

void TForm::NotifyActivated() { RunGuarded([this] { FormActivate(); }); }

void TForm::closeEvent(QCloseEvent* event) {
    // The form decides itself: the event is never accepted, so Qt never hides or destroys it.
    event->ignore();
    if (!FTitleButtons || !isEnabled()) return;
    Close();
}

void TForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) RunGuarded([this] { FormShow(); });
}

}  // namespace ortex
