// The HTML view draws a page on the page's own background, whatever the panel it lies on.
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <fstream>
#include <string>

#include "platform/controls.h"
#include "platform/html_view.h"
#include "contrast.h"

using ortex::THtmlView;

namespace {

// The darkest pixel of the image: the core of the text's glyphs.
QColor Darkest(const QImage& image) {
    QColor darkest = Qt::white;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (ortex::Luminance(c.rgb()) < ortex::Luminance(darkest.rgb())) darkest = c;
        }
    return darkest;
}

}  // namespace

class THtmlBackgroundTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir FDir;

    std::string Page(const std::string& name, const std::string& body) {
        const std::string path = FDir.path().toStdString() + "/" + name;
        std::ofstream(path, std::ios::binary) << "<html><head><meta charset=\"utf-8\"></head>" << body
                                              << "<p>Гибкий мультиплексор</p></body></html>";
        return path;
    }

private slots:
    // The panels of the theory window: the desktop colour, the button face and cream.
    void pageKeepsItsOwnBackgroundOnEveryPanel_data() {
        QTest::addColumn<QColor>("panel");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QColor>("background");
        const QColor white(255, 255, 255);
        const QColor pageColour(255, 255, 204);
        for (const QColor& panel : {QColor(0, 0, 0), QColor(240, 240, 240), QColor(255, 251, 240)}) {
            const QByteArray name = panel.name().toLatin1();
            QTest::newRow(("no page colour on " + name).constData()) << panel << "<body>" << white;
            QTest::newRow(("page colour on " + name).constData())
                << panel << "<body bgcolor=\"#ffffcc\">" << pageColour;
        }
    }

    void pageKeepsItsOwnBackgroundOnEveryPanel() {
        QFETCH(QColor, panel);
        QFETCH(QString, body);
        QFETCH(QColor, background);
        QVERIFY(FDir.isValid());
        ortex::TPanel host(nullptr, panel);
        // A panel whose text takes its own colour: a view that inherited it would show nothing.
        ortex::SetFontColour(&host, panel);
        host.resize(320, 200);
        // Placed on the panel after its creation, as the windows place their views.
        auto* view = ortex::Place(new THtmlView(), &host, "WebBrowser1", 0, 0, 320, 200);
        view->Navigate(Page("page.htm", body.toStdString()));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QImage image = view->viewport()->grab().toImage();
        // Beside the text and below the page's end alike.
        QCOMPARE(image.pixelColor(image.width() - 5, 8), background);
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() - 5), background);
        const QColor text = Darkest(image);
        QVERIFY2(ortex::Contrast(text.rgb(), background.rgb()) >= 4.5, qPrintable(text.name() + " on " + background.name()));
    }
    // A page longer than its view: the scroll bar beside it is drawn in the program's own colours,
    // never in the black of the panel beneath, where it would be a black bar beside the page.
    void scrollBarKeepsTheProgramsColoursOnADarkPanel() {
        QVERIFY(FDir.isValid());
        const QColor black(0, 0, 0);
        ortex::TPanel host(nullptr, black);
        host.resize(320, 120);
        auto* view = ortex::Place(new THtmlView(), &host, "WebBrowser3", 0, 0, 320, 120);
        std::string body = "<body>";
        for (int i = 0; i < 40; ++i) body += "<p>Строка страницы</p>";
        view->Navigate(Page("long.htm", body));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QScrollBar* bar = view->verticalScrollBar();
        QVERIFY(bar->isVisible());
        const QImage image = bar->grab().toImage();
        int panelColoured = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == black) ++panelColoured;
        QVERIFY2(panelColoured * 10 < image.width() * image.height(),
                 qPrintable(QString::number(panelColoured) + " of " +
                            QString::number(image.width() * image.height()) + " pixels in the panel's black"));
    }

    // A view made after the program's colours changed takes the new ones, beside the page's own
    // white and black.
    void viewsTakeTheProgramsColoursOfTheirMaking() {
        const QPalette before = QApplication::palette();
        THtmlView first;
        QPalette changed = before;
        changed.setColor(QPalette::Highlight, QColor(10, 200, 30));
        QApplication::setPalette(changed);
        THtmlView second;
        QApplication::setPalette(before);
        QCOMPARE(first.palette().color(QPalette::Highlight), before.color(QPalette::Highlight));
        QCOMPARE(second.palette().color(QPalette::Highlight), QColor(10, 200, 30));
        for (const THtmlView* view : {&first, &second}) {
            QCOMPARE(view->palette().color(QPalette::Base), QColor(Qt::white));
            QCOMPARE(view->palette().color(QPalette::Disabled, QPalette::Text), QColor(Qt::black));
        }
    }
};

QTEST_MAIN(THtmlBackgroundTest)
#include "html_background_qtest.moc"
