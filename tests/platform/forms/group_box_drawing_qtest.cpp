// A group box paints from what it keeps of its drawing exactly what the style draws for the box,
// at every size, caption, palette and scale, and has the style draw it anew whenever any of them
// changes.
#include <QScreen>
#include <QtTest>
#include <functional>

#include "platform/colours.h"
#include "platform/controls.h"
#include "platform/fonts.h"

using namespace ortex;

namespace {

// The box's pixels as its window draws them into an image at the scale: the box at its place in
// the window, the way the window's own image takes it. Window systems differ in the format of
// that image: opaque, or with an alpha channel.
QImage Rendered(QWidget* box, qreal scale, QImage::Format format = QImage::Format_RGB32) {
    QWidget* window = box->window();
    QImage image((QSizeF(window->size()) * scale).toSize(), format);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::magenta);
    window->render(&image);
    const QPoint at = box->mapTo(window, QPoint());
    return image.copy(QRect(at * scale, box->size() * scale)).convertToFormat(QImage::Format_RGB32);
}

// The box's pixels on the screen, as the window painted itself there once its updates are done.
QImage OnScreen(QWidget* box) {
    QCoreApplication::processEvents();
    QWidget* window = box->window();
    const QImage shot =
        window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    return shot.copy(QRect(box->mapTo(window, QPoint()), box->size()));
}

int DifferentPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height() + 1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
    }
    return count;
}

struct TLook {
    QSize Size;
    QString Caption;
    QColor Face;  // invalid: none of its own
    QColor Text;  // invalid: the palette's
    int FontPixels;
    bool Enabled;
};

void Apply(QGroupBox* box, const TLook& look) {
    box->resize(look.Size);
    box->setTitle(look.Caption);
    box->setFont(MakeFont("Times New Roman", look.FontPixels, fsBold));
    if (look.Face.isValid()) SetColour(box, look.Face);
    if (look.Text.isValid()) SetFontColour(box, look.Text);
    box->setEnabled(look.Enabled);
}

// Two boxes one above the other in one window at odd places: the plain group box, and ours.
struct TPair {
    explicit TPair(const TLook& look) {
        Window.resize(look.Size.width() + 30, 2 * look.Size.height() + 40);
        Plain = new QGroupBox(&Window);
        Box = new TGroupBox(&Window);
        Apply(Plain, look);
        Apply(Box, look);
        Plain->move(7, 13);
        Box->move(11, look.Size.height() + 21);
    }
    QWidget Window;
    QGroupBox* Plain;
    TGroupBox* Box;
};

using TChange = std::function<void(QGroupBox*)>;

}  // namespace

Q_DECLARE_METATYPE(TLook)
Q_DECLARE_METATYPE(TChange)

class TGroupBoxDrawingTest : public QObject {
    Q_OBJECT

private slots:
    void keptDrawingIsTheStyles_data() {
        QTest::addColumn<TLook>("look");
        QTest::addColumn<qreal>("scale");
        const QColor navy = clr::Navy();
        const auto row = [](const char* name, const TLook& look, qreal scale) {
            QTest::newRow(name) << look << scale;
        };
        row("module box", {{121, 65}, "Модуль 4Е1", clr::HighlightText(), navy, 16, true}, 1);
        row("wide box", {{801, 145}, "Условие задачи", clr::SkyBlue(), navy, 13, true}, 1);
        row("tall narrow box", {{40, 300}, "Блоки", clr::SkyBlue(), navy, 13, true}, 1);
        row("caption wider than the box", {{60, 50}, "Евроконструкив", clr::Menu(), navy, 16, true}, 1);
        row("no caption", {{121, 65}, "", clr::HighlightText(), {}, 16, true}, 1);
        row("smaller than its frame's corners", {{9, 9}, "", clr::Menu(), {}, 13, true}, 1);
        row("disabled", {{121, 65}, "Модуль 4ТЧ", clr::HighlightText(), navy, 16, false}, 1);
        row("window colours", {{200, 90}, "Конфигурация", {}, {}, 13, true}, 1);
        row("at scale 2", {{121, 65}, "Модуль ЦП 91", clr::HighlightText(), navy, 16, true}, 2);
        row("wide box at scale 2", {{377, 265}, "Конфигурация", clr::SkyBlue(), navy, 13, true}, 2);
    }

    // Drawn into an image twice, of one format and of the other (the second time from what the
    // first kept), and then on the screen, the box shows the plain group box's pixels; with a face
    // of its own the style drew it once for all three.
    void keptDrawingIsTheStyles() {
        QFETCH(TLook, look);
        QFETCH(qreal, scale);
        TPair pair(look);
        for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
            QCOMPARE(DifferentPixels(Rendered(pair.Box, scale, format), Rendered(pair.Plain, scale, format)),
                     0);
        }
        if (scale == 1) {
            pair.Window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&pair.Window));
            QCOMPARE(DifferentPixels(OnScreen(pair.Box), OnScreen(pair.Plain)), 0);
        }
        if (look.Face.isValid()) {
            QCOMPARE(pair.Box->StyleDrawings(), 1);
        } else {
            QVERIFY(pair.Box->StyleDrawings() >= 2 + (scale == 1));
        }
    }

    void drawsAnewWhenItsLookChanges_data() {
        QTest::addColumn<TChange>("change");
        const auto row = [](const char* name, TChange change) { QTest::newRow(name) << change; };
        row("caption", [](QGroupBox* box) { box->setTitle(QStringLiteral("Модуль 4С64")); });
        row("a second caption line", [](QGroupBox* box) { box->setTitle(QStringLiteral("Модуль\n4С64")); });
        row("size", [](QGroupBox* box) { box->resize(129, 70); });
        row("font", [](QGroupBox* box) { box->setFont(MakeFont("Times New Roman", 19, fsBold)); });
        row("face", [](QGroupBox* box) { SetColour(box, clr::SkyBlue()); });
        row("text colour", [](QGroupBox* box) { SetFontColour(box, clr::Maroon()); });
        row("disabled", [](QGroupBox* box) { box->setEnabled(false); });
        row("check box", [](QGroupBox* box) { box->setCheckable(true); });
        row("flat", [](QGroupBox* box) { box->setFlat(true); });
        row("right to left", [](QGroupBox* box) { box->setLayoutDirection(Qt::RightToLeft); });
    }

    // A box that has kept its drawing and is then changed shows what a box made that way at
    // once shows.
    void drawsAnewWhenItsLookChanges() {
        QFETCH(TChange, change);
        const TLook look{{121, 65}, "Евроконструкив\n3U84TE", clr::Menu(), clr::Navy(), 16, true};
        TPair pair(look);
        Rendered(pair.Box, 1);
        change(pair.Box);
        change(pair.Plain);
        auto* fresh = new TGroupBox(&pair.Window);
        Apply(fresh, look);
        change(fresh);
        fresh->move(pair.Plain->pos());
        pair.Plain->hide();
        QCOMPARE(DifferentPixels(Rendered(pair.Box, 1), Rendered(fresh, 1)), 0);
        QCOMPARE(pair.Box->StyleDrawings(), 2);
    }

    // The pointer over the box, the keyboard's focus travel in its window and the window's
    // activation change nothing the style draws for a box without a check box: what was kept
    // while the window was hidden serves them all, and still shows the plain group box's pixels.
    void keptDrawingServesThroughStatesThatDrawAlike() {
        TPair pair({{121, 65}, "Модуль 4СЛУ", clr::HighlightText(), clr::Navy(), 16, true});
        Rendered(pair.Box, 1);
        pair.Window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pair.Window));
        const auto same = [&] { return DifferentPixels(OnScreen(pair.Box), OnScreen(pair.Plain)); };
        QCOMPARE(same(), 0);
        for (QGroupBox* box : {static_cast<QGroupBox*>(pair.Box), pair.Plain}) {
            box->setAttribute(Qt::WA_UnderMouse);
            box->update();
        }
        QCOMPARE(same(), 0);
        pair.Window.setAttribute(Qt::WA_KeyboardFocusChange);
        pair.Box->update();
        pair.Plain->update();
        QCOMPARE(same(), 0);
        pair.Window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&pair.Window));
        pair.Box->update();
        pair.Plain->update();
        QCOMPARE(same(), 0);
        QCOMPARE(pair.Box->StyleDrawings(), 1);
    }
};

QTEST_MAIN(TGroupBoxDrawingTest)
#include "group_box_drawing_qtest.moc"
