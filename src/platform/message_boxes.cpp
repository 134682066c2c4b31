// The three kinds of message box the program shows.
#include "platform/message_boxes.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "platform/application.h"
#include "platform/form.h"

namespace ortex {

namespace {

TBoxObserver& Observer() {
    static TBoxObserver observer;
    return observer;
}

void ShowBox(TBoxKind kind, const QString& title, const QString& text, QMessageBox::Icon icon) {
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setTextFormat(Qt::PlainText);
    if (Observer()) {
        const TShownBox shown{kind, title, text};
        QPointer<QMessageBox> guard(&box);
        QTimer::singleShot(0, &box, [guard, shown] {
            if (Observer()) Observer()(shown);
            if (guard) guard->done(QMessageBox::Ok);
        });
    }
    // Not QDialog::exec: should the box be answered while it is being shown (a handler run by
    // the events processed meanwhile), exec's loop would start after the answer and never end.
    QEventLoop loop;
    QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    box.setWindowModality(Qt::ApplicationModal);
    // At a desktop the box is transient for the window the student was working in, so that the
    // window manager keeps it above that window.
    box.winId();
    TForm* beneath = Application().ActiveForm();
    if (beneath == nullptr || !beneath->isVisible()) beneath = Application().MainForm();
    if (beneath != nullptr && beneath->isVisible() && box.windowHandle() != nullptr) {
        box.windowHandle()->setTransientParent(beneath->windowHandle());
    }
    box.show();
    if (box.isVisible()) loop.exec(QEventLoop::DialogExec);
}

}  // namespace

void ShowSystemMessage(const QString& title, const QString& text) {
    ShowBox(TBoxKind::System, title, text, QMessageBox::NoIcon);
}

void ShowInfoBox(const QString& text) {
    ShowBox(TBoxKind::Info, QStringLiteral("Ортекс"), text, QMessageBox::Information);
}

void ShowErrorBox(const QString& text) {
    ShowBox(TBoxKind::Error, QStringLiteral("Ортекс"), text, QMessageBox::Critical);
}

void SetMessageBoxObserver(TBoxObserver observer) { Observer() = std::move(observer); }

}  // namespace ortex
