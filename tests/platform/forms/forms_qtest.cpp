// Forms: the nested modal loop and its closing order, the close handler on every path, refused
// close requests, disabling during a modal loop, the activation notice and the event binding.
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QLineEdit>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/binding.h"
#include "platform/form.h"
#include "platform/message_boxes.h"

using namespace ortex;

namespace {

std::vector<std::string> Journal;

class TProbeForm : public TForm {
public:
    explicit TProbeForm(const QString& name) : TForm(name) { resize(200, 100); }
    int Activations = 0;
    std::function<void()> OnCloseHandler;

protected:
    void FormClose() override {
        Journal.push_back(objectName().toStdString() + " closes");
        if (OnCloseHandler) OnCloseHandler();
    }
    void FormActivate() override {
        ++Activations;
        Journal.push_back(objectName().toStdString() + " activated");
    }
};

// Runs f as soon as the event loop that is running then takes its next events.
void Later(std::function<void()> f) { QTimer::singleShot(0, qApp, std::move(f)); }

// A control that counts its paints and its enabled-change notices.
class TCountingControl : public QWidget {
public:
    explicit TCountingControl(QWidget* parent) : QWidget(parent) { setGeometry(10, 10, 100, 50); }
    int Paints = 0;
    int Notices = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++Paints; }
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::EnabledChange) ++Notices;
        QWidget::changeEvent(event);
    }
};

// A window with a counting control, shown and painted.
template <class Window>
struct TBlockedWindow {
    Window Beneath{QStringLiteral("Beneath")};
    TCountingControl* Control = new TCountingControl(&Beneath);
    TCountingControl* Pointed = new TCountingControl(&Beneath);  // a control under the pointer
    QComboBox* List = new QComboBox(&Beneath);
    int ListNotices = 0;

    TBlockedWindow() {
        Beneath.resize(200, 100);
        List->setGeometry(10, 70, 100, 24);
        List->installEventFilter(&Counter);
        Counter.Notices = &ListNotices;
        Pointed->setGeometry(120, 10, 60, 50);
        Pointed->setFocusPolicy(Qt::TabFocus);
        Beneath.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Beneath));
        QTRY_VERIFY(Control->Paints > 0);
        QCoreApplication::processEvents();
        QCursor::setPos(Pointed->mapToGlobal(QPoint(30, 25)));
        Pointed->setAttribute(Qt::WA_UnderMouse);
    }

    struct TNoticeCounter : QObject {
        int* Notices = nullptr;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::EnabledChange) ++*Notices;
            return false;
        }
    } Counter;
};

// Qt's own top-level window, for the comparison with a form.
class TPlainWindow : public QWidget {
public:
    explicit TPlainWindow(const QString&) : QWidget(nullptr, Qt::Window) {}
};

}  // namespace

class TFormsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        Journal.clear();
        SetMessageBoxObserver({});
    }

    // Qt creates the native window of a hidden window whose state is set; a form that has never
    // been shown reports the maximised state and takes it when first shown, creating nothing
    // before.
    void maximisingANeverShownFormWaitsForItsShowing() {
        QWidget plain;
        plain.setWindowState(Qt::WindowMaximized);
        QVERIFY(plain.testAttribute(Qt::WA_WState_Created));

        TProbeForm form("Form2");
        form.Maximize();
        QVERIFY(!form.testAttribute(Qt::WA_WState_Created));
        QVERIFY(form.windowHandle() == nullptr);
        QVERIFY(form.windowState() & Qt::WindowMaximized);
        form.Show();
        QVERIFY(form.windowHandle() != nullptr);
        QVERIFY(form.windowHandle()->windowStates() & Qt::WindowMaximized);
        QVERIFY(form.isMaximized());
        // Hidden and shown again it stays maximised; once the window exists the state is set at once.
        form.Hide();
        form.Show();
        QVERIFY(form.windowHandle()->windowStates() & Qt::WindowMaximized);
        form.setWindowState(Qt::WindowNoState);
        form.Maximize();
        QVERIFY(form.windowHandle()->windowStates() & Qt::WindowMaximized);
    }

    void nestedModalFormsCloseInnerFirstOuterAfterTheOpenerReturned() {
        TProbeForm outer("Outer"), inner("Inner");
        Later([&] {
            Journal.push_back("outer handler opens inner");
            Later([&] {
                Journal.push_back("inner handler asks both to close");
                inner.Close();
                outer.Close();
                Journal.push_back("inner handler returns");
            });
            inner.ShowModal();
            Journal.push_back("opener of inner resumes");
            // Still open here: the outer form's close request waits for its own loop.
            Journal.push_back(outer.isVisible() ? "outer still visible" : "outer hidden");
        });
        outer.ShowModal();
        Journal.push_back("outer ShowModal returned");
        const std::vector<std::string> expected = {
            "Outer activated",        "outer handler opens inner", "Inner activated",
            "inner handler asks both to close", "inner handler returns", "Inner closes",
            "opener of inner resumes", "outer still visible",       "Outer closes",
            "outer ShowModal returned"};
        std::vector<std::string> withoutActivations;
        std::vector<std::string> expectedWithout;
        for (const auto& line : Journal) {
            if (line.find("activated") == std::string::npos) withoutActivations.push_back(line);
        }
        for (const auto& line : expected) {
            if (line.find("activated") == std::string::npos) expectedWithout.push_back(line);
        }
        QCOMPARE(withoutActivations, expectedWithout);
        QCOMPARE(inner.CloseCount(), 1);
        QCOMPARE(outer.CloseCount(), 1);
        QVERIFY(!inner.isVisible());
        QVERIFY(!outer.isVisible());
    }

    void everyClosingPathRunsTheCloseHandlerExactlyOnce_data() {
        QTest::addColumn<int>("path");
        QTest::newRow("Close on a modeless form") << 0;
        QTest::newRow("close box on a modeless form") << 1;
        QTest::newRow("Alt+F4 (window-manager close) on a modeless form") << 2;
        QTest::newRow("modal result set") << 3;
        QTest::newRow("Close on a modal form") << 4;
        QTest::newRow("close box on a modal form") << 5;
        QTest::newRow("Close twice on a modal form") << 6;
    }

    void everyClosingPathRunsTheCloseHandlerExactlyOnce() {
        QFETCH(int, path);
        TProbeForm form("Probe");
        auto closeBox = [&] {
            QCloseEvent event;
            QApplication::sendEvent(&form, &event);
        };
        if (path <= 2) {
            form.Show();
            if (path == 0) form.Close();
            if (path == 1) closeBox();
            if (path == 2) form.close();
        } else {
            Later([&] {
                if (path == 3) form.SetModalResult(mrOk);
                if (path == 4) form.Close();
                if (path == 5) closeBox();
                if (path == 6) {
                    form.Close();
                    form.Close();
                }
            });
            form.ShowModal();
        }
        QCOMPARE(form.CloseCount(), 1);
        QVERIFY(!form.isVisible());
        // Closing a hidden form is no closing at all.
        form.Close();
        QCOMPARE(form.CloseCount(), 1);
    }

    void formWithoutTitleButtonsRefusesWindowManagerCloseRequests() {
        TProbeForm form("NoButtons");
        form.SetTitleButtons(false);
        form.Show();
        QCloseEvent event;
        QApplication::sendEvent(&form, &event);
        form.close();
        QVERIFY(form.isVisible());
        QCOMPARE(form.CloseCount(), 0);
        // The program itself can still hide it.
        form.Close();
        QVERIFY(!form.isVisible());
        QCOMPARE(form.CloseCount(), 1);
    }

    // A form without title-bar buttons draws its own title bar: its controls, placed before or
    // after it was told so, lie below that bar at their own coordinates, in an area of the
    // client size; a control the program hid stays hidden, every other one shows with the form.
    void formWithoutTitleButtonsPutsItsControlsBelowItsOwnTitleBar() {
        TProbeForm form("NoButtons");
        auto* before = new QWidget(&form);
        before->setGeometry(0, 0, 50, 20);
        form.SetTitleButtons(false);
        form.SetClientSize(300, 200);
        auto* after = new QWidget(&form);
        after->setGeometry(10, 30, 50, 20);
        auto* hidden = new QWidget(&form);
        hidden->hide();
        QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
        form.Show();
        QCOMPARE(form.size(), QSize(300, 200 + DrawnTitleBarHeight));
        QCOMPARE(before->mapTo(&form, QPoint(0, 0)), QPoint(0, DrawnTitleBarHeight));
        QCOMPARE(after->mapTo(&form, QPoint(0, 0)), QPoint(10, 30 + DrawnTitleBarHeight));
        QVERIFY(before->isVisible());
        QVERIFY(after->isVisible());
        QVERIFY(!hidden->isVisible());
        QCOMPARE(after->parentWidget()->size(), QSize(300, 200));
        // The bar across the top, with nothing of the controls under it.
        auto* bar = form.findChild<QWidget*>("TitleBar");
        QVERIFY(bar != nullptr && bar->isVisible());
        QCOMPARE(bar->geometry(), QRect(0, 0, 300, DrawnTitleBarHeight));
        QCOMPARE(form.childAt(5, 5), bar);
        form.Close();
    }

    // The title-bar buttons asked for before the form was ever shown, or while it is shown, reach
    // its native window; told either way first and then the other, it ends as told last.
    void titleButtonsReachTheNativeWindow() {
        for (const bool shownFirst : {false, true}) {
            for (const bool buttons : {false, true}) {
                TProbeForm form("Buttons");
                if (shownFirst) form.Show();
                form.SetTitleButtons(!buttons);
                form.SetTitleButtons(buttons);
                form.Show();
                QVERIFY(form.windowHandle() != nullptr);
                QCOMPARE(bool(form.windowHandle()->flags() & Qt::FramelessWindowHint), !buttons);
                QCOMPARE(bool(form.windowHandle()->flags() & Qt::WindowCloseButtonHint), buttons);
                QCOMPARE(form.windowHandle()->flags(), form.windowFlags());
                form.Close();
            }
        }
    }

    // A hidden form moves its controls into the area below its title bar when it settles, by
    // showing or by itself, not while it is built; the control it is to focus keeps that.
    void hiddenFormMovesItsControlsWhenItSettles() {
        for (const bool byShowing : {false, true}) {
            TProbeForm form("Later");
            form.SetTitleButtons(false);
            form.SetClientSize(300, 200);
            auto* field = new QLineEdit(&form);
            field->setGeometry(10, 30, 50, 20);
            field->setFocus();
            QCoreApplication::processEvents();
            QCOMPARE(field->parentWidget(), &form);
            if (byShowing) {
                form.Show();
            } else {
                form.SettleFonts();
            }
            QCOMPARE(field->parentWidget(), form.findChild<QWidget*>("ClientArea"));
            QCOMPARE(field->mapTo(&form, QPoint(0, 0)), QPoint(10, 30 + DrawnTitleBarHeight));
            QCOMPARE(form.focusWidget(), field);
            form.Close();
        }
    }

    // A maximised form larger than its design draws the design in its middle (below its own
    // title bar, if it draws one) and the margins around it on a desk of its own, shaded from
    // top to bottom, not in the form's flat colour; the controls keep their coordinates within
    // the design. A design larger than the screen keeps its top-left corner in the corner.
    void maximisedFormCentresItsDesign_data() {
        QTest::addColumn<bool>("titleButtons");
        QTest::addColumn<QSize>("design");
        QTest::newRow("with the window manager's title bar") << true << QSize(300, 200);
        QTest::newRow("with its own title bar") << false << QSize(301, 201);
        QTest::newRow("larger than the screen") << true << QSize(3000, 2000);
    }
    void maximisedFormCentresItsDesign() {
        QFETCH(bool, titleButtons);
        QFETCH(QSize, design);
        TProbeForm form("Centred");
        QPalette grey = form.palette();
        grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
        form.setPalette(grey);
        form.setAutoFillBackground(true);
        auto* control = new QWidget(&form);
        control->setGeometry(10, 20, 30, 40);
        form.SetTitleButtons(titleButtons);
        form.SetClientSize(design.width(), design.height());
        form.Maximize();
        form.Show();
        // The screen less the frame the offscreen platform puts around a window.
        const QSize screen = form.screen()->availableGeometry().size();
        QTRY_VERIFY(form.width() > screen.width() - 10 && form.height() > screen.height() - 10);
        const int top = titleButtons ? 0 : DrawnTitleBarHeight;
        const QSize area(form.width(), form.height() - top);
        const QPoint origin(std::max(0, (area.width() - design.width()) / 2),
                            top + std::max(0, (area.height() - design.height()) / 2));
        QCOMPARE(form.DesignArea().topLeft(), origin);
        QCOMPARE(control->pos(), QPoint(10, 20));
        QCOMPARE(control->mapTo(&form, QPoint(0, 0)), origin + QPoint(10, 20));
        QCOMPARE(form.childAt(origin + QPoint(15, 25)), control);
        const QImage shot = form.grab().toImage();
        if (design.width() < area.width()) {
            const QColor high = shot.pixelColor(2, top + 2), low = shot.pixelColor(2, form.height() - 2);
            QVERIFY2(high != low, "a desk of one flat colour");
            QVERIFY2(high != grey.color(QPalette::Window) && high.blue() != high.red(), "grey margins");
        } else {
            QCOMPARE(form.DesignArea(), QRect(QPoint(0, top), area));
        }
        form.Close();
    }

    // The shadow under a centred design: darkest next to the design, fading over six pixels on
    // each side (two more below, two fewer above) into the desk, which goes on unshaded beyond.
    void centredDesignCastsASoftShadowOnTheDesk() {
        TProbeForm form("Shadow");
        form.SetClientSize(300, 200);
        form.Maximize();
        form.Show();
        QTRY_VERIFY(form.DesignArea().left() > 20 && form.DesignArea().top() > 20);
        const QRect design = form.DesignArea();
        const QImage shot = form.grab().toImage();
        const auto lightness = [&](QPoint at) { return shot.pixelColor(at).lightness(); };
        const int midX = design.center().x(), midY = design.center().y();
        struct TSide {
            const char* Name;
            QPoint Inner, Step;
            int Depth;  // how far the shadow reaches
        } sides[] = {{"left", QPoint(design.left() - 1, midY), QPoint(-1, 0), 6},
                     {"right", QPoint(design.right() + 1, midY), QPoint(1, 0), 6},
                     {"below", QPoint(midX, design.bottom() + 1), QPoint(0, 1), 8},
                     {"above", QPoint(midX, design.top() - 1), QPoint(0, -1), 4}};
        for (const TSide& side : sides) {
            const QPoint outer = side.Inner + side.Step * (side.Depth - 1);
            const QPoint desk = side.Inner + side.Step * side.Depth;
            QVERIFY2(lightness(side.Inner) < lightness(outer), side.Name);
            QVERIFY2(lightness(outer) < lightness(desk), side.Name);
            // Along a row the desk beyond the shadow is of one colour.
            if (side.Step.y() == 0) QCOMPARE(shot.pixelColor(desk), shot.pixelColor(desk + side.Step * 3));
        }
        form.Close();
    }

    // A window's screen position is a place on the main window's design: with the design centred
    // on a large screen the window lies the same distance from the design's corner. It goes there
    // when first shown, and a window the student moved stays where it was put.
    void screenPositionFollowsTheCentredMainDesign() {
        TProbeForm main("Main"), dialog("Dialog");
        main.SetClientSize(300, 200);
        main.Maximize();
        Application().SetMainForm(&main);
        main.Show();
        QTRY_VERIFY(main.DesignArea().left() > 0 && main.DesignArea().top() > 0);
        dialog.SetScreenPosition(10, 20);
        dialog.Show();
        QCOMPARE(dialog.pos(), main.DesignArea().topLeft() + QPoint(10, 20));
        dialog.SetScreenPosition(30, 40);  // while shown: at once
        QCOMPARE(dialog.pos(), main.DesignArea().topLeft() + QPoint(30, 40));
        dialog.Hide();
        dialog.move(5, 5);
        dialog.Show();
        QCOMPARE(dialog.pos(), QPoint(5, 5));
        dialog.Close();
        Application().SetMainForm(nullptr);
        main.Hide();
    }

    // A form blocked by another keeps its look: disabled, its controls draw as before, so
    // nothing of it is redrawn, neither when it is blocked nor when it is free again. A
    // drop-down list (it closes its popup) and the control under the pointer still hear of it.
    void aBlockedFormIsDisabledWithoutBeingRedrawn() {
        const struct {
            const char* Case;
            std::function<void(TForm& beneath, TForm& over)> Block;
        } cases[] = {
            {"shown over it", [](TForm& beneath, TForm& over) {
                 over.ShowOver(&beneath);
                 QCoreApplication::processEvents();
                 QVERIFY(!beneath.isEnabled());
                 over.Hide();
             }},
            {"a modal form", [](TForm& beneath, TForm& over) {
                 Later([&] {
                     QCoreApplication::processEvents();
                     QVERIFY(!beneath.isEnabled());
                     over.Close();
                 });
                 over.ShowModal();
             }},
        };
        for (const auto& c : cases) {
            TBlockedWindow<TProbeForm> window;
            TProbeForm over("Over");
            const QColor text = window.Control->palette().color(QPalette::WindowText);
            window.Beneath.setEnabled(false);
            QCOMPARE(window.Control->palette().color(QPalette::WindowText), text);
            window.Beneath.setEnabled(true);
            QCoreApplication::processEvents();
            window.Control->Paints = 0;
            window.Control->Notices = 0;
            window.Pointed->Notices = 0;
            window.ListNotices = 0;

            c.Block(window.Beneath, over);
            QCoreApplication::processEvents();
            QVERIFY2(window.Beneath.isEnabled(), c.Case);
            QCOMPARE(window.Control->Paints, 0);
            QCOMPARE(window.Control->Notices, 0);
            QCOMPARE(window.ListNotices, 2);
            QCOMPARE(window.Pointed->Notices, 2);
        }
        // Any other window of the program is disabled as Qt does it, with its notices.
        TBlockedWindow<TPlainWindow> plain;
        TProbeForm modal("Modal");
        Later([&] { modal.Close(); });
        modal.ShowModal();
        QCOMPARE(plain.Control->Notices, 2);
    }

    void modalLoopDisablesTheWindowsShownBeforeItOnly() {
        TProbeForm owner("Owner"), modal("Modal"), later("Later");
        owner.Show();
        bool ownerEnabledInside = true;
        bool laterEnabledInside = false;
        Later([&] {
            later.Show();
            ownerEnabledInside = owner.isEnabled();
            laterEnabledInside = later.isEnabled();
            // A disabled window refuses the close box while the modal loop runs.
            QCloseEvent event;
            QApplication::sendEvent(&owner, &event);
            modal.Close();
        });
        modal.ShowModal();
        QVERIFY(!ownerEnabledInside);
        QVERIFY(laterEnabledInside);
        QVERIFY(owner.isEnabled());
        QVERIFY(owner.isVisible());
        QCOMPARE(owner.CloseCount(), 0);
        later.Close();
        owner.Close();
    }

    void activationNoticeCountsOnlyChangesBetweenTheProgramsForms() {
        TProbeForm a("A"), b("B");
        a.Show();
        QTRY_COMPARE(Application().ActiveForm(), &a);
        const int afterShow = a.Activations;
        QVERIFY(afterShow >= 1);

        // A message box takes the focus and gives it back: no notice.
        std::vector<TShownBox> boxes;
        SetMessageBoxObserver([&](const TShownBox& box) { boxes.push_back(box); });
        ShowSystemMessage("Результат", "Верно!");
        QCOMPARE(boxes.size(), size_t(1));
        a.activateWindow();
        QTest::qWait(0);
        QCOMPARE(a.Activations, afterShow);

        // Another form of the program: its notice; back to the first: the first's notice.
        b.Show();
        QTRY_COMPARE(b.Activations, 1);
        a.Show();
        QTRY_COMPARE(a.Activations, afterShow + 1);
        // Focus to the same form again: nothing.
        a.activateWindow();
        QTest::qWait(0);
        QCOMPARE(a.Activations, afterShow + 1);
        a.Close();
        b.Close();
    }

    void handlerThatThrowsHalfWayKeepsItsFirstStepsAndShowsTheErrorBox() {
        std::vector<TShownBox> boxes;
        SetMessageBoxObserver([&](const TShownBox& box) { boxes.push_back(box); });
        std::vector<std::string> steps;
        QPushButton button;
        Bind(&button, &QPushButton::clicked, [&] {
            steps.push_back("first");
            throw std::runtime_error("Файл \"Test.txt\" не найден");
            steps.push_back("never");
        });
        button.click();
        QCOMPARE(steps, std::vector<std::string>{"first"});
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].Kind, TBoxKind::Error);
        QCOMPARE(boxes[0].Title, QStringLiteral("Ортекс"));
        QCOMPARE(boxes[0].Text, QStringLiteral("Файл \"Test.txt\" не найден"));
        // The program goes on: the next click runs the handler again.
        button.click();
        QCOMPARE(steps.size(), size_t(2));
        QVERIFY(!RunGuarded([] { throw 42; }));
        QCOMPARE(boxes.size(), size_t(3));
        QVERIFY(RunGuarded([] {}));
    }

    void messageBoxesHaveTheirCaptionsAndIcons() {
        std::vector<std::pair<QString, int>> seen;
        SetMessageBoxObserver([&](const TShownBox&) {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            seen.emplace_back(box->windowTitle(), static_cast<int>(box->icon()));
            QCOMPARE(box->buttons().size(), qsizetype(1));
            QVERIFY(box->parent() == nullptr);
        });
        ShowSystemMessage("Результат", "Правильно");
        ShowInfoBox("Выберете шлейф");
        ShowErrorBox("ошибка");
        QCOMPARE(seen.size(), size_t(3));
        QCOMPARE(seen[0], std::make_pair(QStringLiteral("Результат"), int(QMessageBox::NoIcon)));
        QCOMPARE(seen[1].first, QStringLiteral("Ортекс"));
        QCOMPARE(seen[2], std::make_pair(QStringLiteral("Ортекс"), int(QMessageBox::Critical)));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Application();
    TFormsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "forms_qtest.moc"
