// The three kinds of message box the program shows.
#include "platform/message_boxes.h"

#include <QEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "platform/application.h"
#include "platform/form.h"

namespace ortex {

namespace {

TBoxObserver& Observer() {
    static TBoxObserver observer;
    return observer;
}

// The title bar a window manager draws over the box: the title in a bold sans font (13 pixels, as
// large as common desktops use), beside the window icon and the minimise, maximise and close
// buttons, 24 pixels each, and the bar's margins.
constexpr int TitleBarButtons = 4 * 24;
constexpr int TitleBarMargins = 16;

int TitleBarWidth(const QString& title) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + TitleBarButtons + TitleBarMargins;
}

// A message box at least as wide as its title bar needs to show the title whole. Qt fixes the
// box's size to its text (with a title allowance too small for a real title bar) whenever it is
// shown, its layout is redone (at a desktop that comes after the box is mapped) or its style or
// font change; the width is widened after each of those.
class TTitledMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent* event) override {
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest) WidenToTitle();
        return handled;
    }
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        WidenToTitle();
    }
    void changeEvent(QEvent* event) override {
        QMessageBox::changeEvent(event);
        if (isVisible()) WidenToTitle();
    }

private:
    void WidenToTitle() {
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const int limit = screen ? screen->availableGeometry().width() : TitleBarWidth(windowTitle());
        const int wanted = std::min(TitleBarWidth(windowTitle()), limit);
        if (width() < wanted) setFixedWidth(wanted);
    }
};

void ShowBox(TBoxKind kind, const QString& title, const QString& text, QMessageBox::Icon icon) {
    TTitledMessageBox box(icon, title, text, QMessageBox::Ok);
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
