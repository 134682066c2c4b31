// The bare floors of the interaction benchmark: plain Qt doing what the lesson does on a click,
// with nothing of the lesson's own.
//   interact_bare --open max|<w>x<h>+<x>+<y> [--modal|--give-back]
//       a maximised window "Основа"; a click on it shows a window "Окно", built before and
//       transient for it, maximised or with that client area (modal: a dialog run by exec, as
//       the lesson runs its modal windows); a click on that one hides it again (give-back: and
//       destroys its native window, and with it the image the window is drawn into, which
//       hiding alone keeps; the next showing creates both again).
//   interact_bare --pages <x>,<y>,<w>,<h> <file>...
//       a maximised window "Основа" with a text browser at that place; each click on the window
//       outside the browser sets the browser's source to the next file, round and round.
// The clicks act on the release of the button, as a push button's do.
#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QRect>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <functional>

namespace {

template <class TBase>
class TClickable : public TBase {
public:
    explicit TClickable(QWidget* parent = nullptr) : TBase(parent, parent ? Qt::Window : Qt::WindowFlags()) {}
    std::function<void()> OnClick;
    void GiveBack() { TBase::destroy(); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && OnClick) OnClick();
    }
};
using TClickWindow = TClickable<QWidget>;
using TClickDialog = TClickable<QDialog>;

bool ParseGeometry(const QString& text, QRect* rect) {
    // <w>x<h>+<x>+<y>
    const QStringList size = text.section('+', 0, 0).split('x');
    if (size.size() != 2 || text.count('+') != 2) return false;
    bool ok[4] = {};
    *rect = QRect(text.section('+', 1, 1).toInt(&ok[0]), text.section('+', 2, 2).toInt(&ok[1]), size[0].toInt(&ok[2]),
                  size[1].toInt(&ok[3]));
    return ok[0] && ok[1] && ok[2] && ok[3] && rect->width() > 0 && rect->height() > 0;
}

int Usage() {
    std::fprintf(stderr, "usage: interact_bare --open max|WxH+X+Y [--modal|--give-back] | --pages X,Y,W,H FILE...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) return Usage();
    TClickWindow base;
    base.setWindowTitle(QStringLiteral("Основа"));

    if (args[1] == "--open") {
        const bool modal = args.size() > 3 && args[3] == "--modal";
        const bool giveBack = args.size() > 3 && args[3] == "--give-back";
        TClickDialog target(&base);
        target.setWindowTitle(QStringLiteral("Окно"));
        QRect geometry;
        const bool maximised = args[2] == "max";
        if (!maximised && !ParseGeometry(args[2], &geometry)) return Usage();
        if (!maximised) target.setGeometry(geometry);
        if (maximised) target.setWindowState(Qt::WindowMaximized);
        base.OnClick = [&] {
            if (modal) {
                target.exec();
                return;
            }
            target.show();
            target.raise();
            target.activateWindow();
        };
        target.OnClick = [&] {
            if (modal) {
                target.done(0);
                return;
            }
            target.hide();
            if (giveBack) target.GiveBack();
        };
        base.showMaximized();
        return QApplication::exec();
    }

    if (args[1] == "--pages" && args.size() >= 4) {
        const QStringList place = args[2].split(',');
        if (place.size() != 4) return Usage();
        QTextBrowser browser(&base);
        browser.setGeometry(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt());
        const QStringList files = args.mid(3);
        int next = 0;
        browser.setSource(QUrl::fromLocalFile(files[next++ % files.size()]));
        base.OnClick = [&] { browser.setSource(QUrl::fromLocalFile(files[next++ % files.size()])); };
        base.showMaximized();
        return QApplication::exec();
    }
    return Usage();
}
