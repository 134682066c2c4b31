// How often the HTML view lays a page out, and that reading a page in that way leaves what the
// student sees as Qt's own setHtml leaves it: the lesson's pages at the sizes of the lesson's views.
#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QFile>
#include <QTextDocumentFragment>
#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QUrl>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/html_charset.h"
#include "platform/html_view.h"

using ortex::THtmlView;

namespace {

const QString Content = QStringLiteral(ORTEX_CONTENT_DIR);

// A view on a window of its own at the size the lesson gives it, shown.
struct TShownView {
    QWidget Window;
    THtmlView* View;

    static QStringList LessonPages() {
        QStringList pages;
        for (const char* dir : {"html", "HTML"})
            for (const QString& name : QDir(Content + QLatin1Char('/') + dir).entryList({"*.htm"}))
                pages << Content + QLatin1Char('/') + dir + QLatin1Char('/') + name;
        return pages;
    }
    // Layout passes over a page with content; Qt's steps that lay out the rest of a page in the
    // background count too.
    int Layouts = 0;

    explicit TShownView(QSize size, bool shown = true) : View(new THtmlView(&Window)) {
        Window.resize(size);
        View->setGeometry(QRect(QPoint(0, 0), size));
        QObject::connect(View->document()->documentLayout(), &QAbstractTextDocumentLayout::update, View,
                         [this] { Layouts += View->document()->characterCount() > 1; });
        if (shown) Window.show();
    }

    // The page read in as Qt's own setHtml reads it, as the view did before.
    void SetHtmlAsQt(const QString& path) {
        std::ifstream in(path.toStdString(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        View->document()->setBaseUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath() + QLatin1Char('/')));
        View->setHtml(QString::fromStdString(ortex::DecodeHtmlPage(bytes.str())));
    }

    // What the view shows once Qt has laid out the rest of the page in the background.
    QImage Shown() {
        QCoreApplication::processEvents();
        View->document()->documentLayout()->documentSize();
        QCoreApplication::processEvents();
        return View->grab().toImage();
    }
};

// True while the view's own document holds no page: read past the view, which would parse it.
bool Unparsed(THtmlView* view) { return static_cast<QTextBrowser*>(view)->document()->isEmpty(); }

}  // namespace

class THtmlLayoutTest : public QObject {
    Q_OBJECT

    static QString Page(const char* name) { return Content + QLatin1Char('/') + QLatin1String(name); }

private slots:
    // Each of the lesson's pages, after a page that leaves a scroll bar and after one that leaves
    // none, in each size of view the lesson has: the same pixels and
    // scroll bars as Qt's setHtml gives. The last page is read in while the view is hidden.
    void everyPageLooksAsQtsOwnSetHtmlShowsIt_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("a whole panel") << QSize(721, 521);
        QTest::newRow("the text under a picture") << QSize(721, 121);
        QTest::newRow("the last page") << QSize(721, 529);
    }
    void everyPageLooksAsQtsOwnSetHtmlShowsIt() {
        QFETCH(QSize, size);
        const QStringList pages = TShownView::LessonPages();
        QVERIFY(pages.size() > 10);
        QTemporaryDir dir;
        const QString line = dir.filePath("line.htm");
        std::ofstream(line.toStdString()) << "<p>Строка</p>";
        const QStringList befores = {Page("html/har.htm"), line};
        TShownView ours(size), qts(size);
        QVERIFY(QTest::qWaitForWindowExposed(&ours.Window));
        QVERIFY(QTest::qWaitForWindowExposed(&qts.Window));
        for (const QString& before : befores) {
            for (const QString& after : pages) {
                ours.View->Navigate(before.toStdString());
                qts.SetHtmlAsQt(before);
                ours.View->verticalScrollBar()->setValue(40);  // read a little way down
                qts.View->verticalScrollBar()->setValue(40);
                ours.Shown();
                qts.Shown();
                const bool hidden = &after == &pages.back();  // read in while the view is hidden
                if (hidden) {
                    ours.View->hide();
                    qts.View->hide();
                }
                ours.View->Navigate(after.toStdString());
                qts.SetHtmlAsQt(after);
                ours.View->show();
                qts.View->show();
                const QString turn = QFileInfo(before).fileName() + " -> " + QFileInfo(after).fileName();
                QVERIFY2(ours.Shown() == qts.Shown(), qPrintable(turn));
                QCOMPARE(ours.View->verticalScrollBar()->isVisible(), qts.View->verticalScrollBar()->isVisible());
            }
        }
    }

    // A page read in before its view is first shown is laid out only when it is, and then shows
    // as Qt shows it.
    void firstShowingLooksAsQtShowsIt_data() { everyPageLooksAsQtsOwnSetHtmlShowsIt_data(); }
    void firstShowingLooksAsQtShowsIt() {
        QFETCH(QSize, size);
        for (const QString& page : TShownView::LessonPages()) {
            TShownView ours(size, false), qts(size, false);
            ours.View->Navigate(page.toStdString());
            qts.SetHtmlAsQt(page);
            QCOMPARE(ours.Layouts, 0);
            ours.Window.show();
            qts.Window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&ours.Window));
            QVERIFY(QTest::qWaitForWindowExposed(&qts.Window));
            QVERIFY(ours.Layouts > 0);
            QVERIFY2(ours.Shown() == qts.Shown(), qPrintable(page));
            QCOMPARE(ours.View->verticalScrollBar()->isVisible(), qts.View->verticalScrollBar()->isVisible());
        }
    }

    // A page laid out ahead of its view's first showing is laid out at the width the showing
    // gives it, scroll bar included, so the showing lays out nothing and shows what Qt shows.
    void layingOutAheadLeavesTheFirstShowingNothingToLayOut_data() { everyPageLooksAsQtsOwnSetHtmlShowsIt_data(); }
    void layingOutAheadLeavesTheFirstShowingNothingToLayOut() {
        QFETCH(QSize, size);
        for (const QString& page : TShownView::LessonPages()) {
            TShownView ours(size, false), qts(size, false);
            ours.View->Navigate(page.toStdString());
            qts.SetHtmlAsQt(page);
            ours.View->LayOutAhead();
            QVERIFY(ours.Layouts > 0);
            const QSizeF laidOut = ours.View->document()->pageSize();
            ours.Layouts = 0;
            ours.View->LayOutAhead();  // once only
            QCOMPARE(ours.Layouts, 0);
            ours.Window.show();
            qts.Window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&ours.Window));
            QVERIFY(QTest::qWaitForWindowExposed(&qts.Window));
            QVERIFY2(ours.Shown() == qts.Shown(), qPrintable(page));
            QCOMPARE(ours.View->verticalScrollBar()->isVisible(), qts.View->verticalScrollBar()->isVisible());
            QCOMPARE(ours.View->document()->pageSize(), laidOut);
            QCOMPARE(laidOut.width(), qreal(ours.View->viewport()->width()));
            QVERIFY2(ours.Layouts == 0, qPrintable(page + QStringLiteral(": laid out again when shown")));
        }
    }

    // Laying out ahead is for a view never shown: one that has been shown keeps its page as it is.
    void layingOutAheadLeavesAShownViewAlone() {
        TShownView view(QSize(721, 521));
        QVERIFY(QTest::qWaitForWindowExposed(&view.Window));
        view.Window.hide();
        view.View->Navigate(Page("html/har.htm").toStdString());
        view.Layouts = 0;
        view.View->LayOutAhead();
        QCOMPARE(view.Layouts, 0);
    }

    // Qt lays a page that it reads in out as the old page is cleared, as the new one comes in, and
    // twice more when the new one needs a scroll bar. Here it is laid out once where it needs
    // none, and where it needs one, once more after Qt's first step at the whole width, from
    // which Qt decides on the scroll bar.
    void aPageIsLaidOutOnceAtEachWidthQtDecidesOn_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("layouts");
        const QSize panel(721, 521), strip(721, 121);
        QTest::newRow("short after short") << panel << Page("HTML/Tst.htm") << Page("HTML/Tsdh.htm") << 1;
        QTest::newRow("short after long") << panel << Page("html/har.htm") << Page("HTML/Tst.htm") << 1;
        QTest::newRow("long after long") << strip << Page("HTML/Tst.htm") << Page("HTML/Tsdh.htm") << 2;
        QTest::newRow("the same long page again") << strip << Page("HTML/Tst.htm") << Page("HTML/Tst.htm") << 2;
        QTest::newRow("long after short") << panel << Page("HTML/Tst.htm") << Page("html/har.htm") << 2;
    }
    void aPageIsLaidOutOnceAtEachWidthQtDecidesOn() {
        QFETCH(QSize, size);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, layouts);
        TShownView ours(size), qts(size);
        QVERIFY(QTest::qWaitForWindowExposed(&ours.Window));
        QVERIFY(QTest::qWaitForWindowExposed(&qts.Window));
        ours.View->Navigate(before.toStdString());
        qts.SetHtmlAsQt(before);
        ours.Shown();
        qts.Shown();
        // The passes of reading the page in, before Qt goes on with it in the background.
        ours.Layouts = qts.Layouts = 0;
        ours.View->Navigate(after.toStdString());
        qts.SetHtmlAsQt(after);
        QCOMPARE(ours.Layouts, layouts);
        QVERIFY2(qts.Layouts >= layouts, QByteArray::number(qts.Layouts));
        QCOMPARE(ours.Shown(), qts.Shown());
    }

    // A view that has never been shown lays nothing out; a page read in while it is hidden after
    // being shown is laid out at once, at its width, and is there when the view is shown again.
    void hiddenViewsLayOutWhenTheyHaveAWidth() {
        QWidget window;
        window.resize(721, 521);
        auto* view = new THtmlView(&window);
        view->setGeometry(0, 0, 721, 521);
        int layouts = 0;
        connect(view->document()->documentLayout(), &QAbstractTextDocumentLayout::update, view,
                [&] { layouts += view->document()->characterCount() > 1; });
        view->Navigate(Page("html/har.htm").toStdString());
        QCOMPARE(layouts, 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(layouts > 0);
        view->hide();
        layouts = 0;
        view->Navigate(Page("html/lit.htm").toStdString());
        QCOMPARE(layouts, 1);
        view->show();
        QCoreApplication::processEvents();
        QCOMPARE(layouts, 1);
        QVERIFY(view->document()->toPlainText().size() > 10);
        QCOMPARE(view->document()->pageSize().width(), qreal(view->viewport()->width()));
    }

    // A page left for later is parsed only at its first showing or when laid out ahead, and then
    // shows what Qt's setHtml at the load shows.
    void pageLeftForLaterShowsAsQtShowsIt_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("ahead");
        QTest::newRow("a whole panel, shown") << QSize(721, 521) << false;
        QTest::newRow("a whole panel, laid out ahead") << QSize(721, 521) << true;
        QTest::newRow("under a picture, shown") << QSize(721, 121) << false;
        QTest::newRow("under a picture, laid out ahead") << QSize(721, 121) << true;
    }
    void pageLeftForLaterShowsAsQtShowsIt() {
        QFETCH(QSize, size);
        QFETCH(bool, ahead);
        for (const QString& page : TShownView::LessonPages()) {
            TShownView ours(size, false), qts(size, false);
            ours.View->NavigateLater(page.toStdString());
            qts.SetHtmlAsQt(page);
            QVERIFY(Unparsed(ours.View));
            if (ahead) ours.View->LayOutAhead();
            ours.Window.show();
            qts.Window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&ours.Window));
            QVERIFY(QTest::qWaitForWindowExposed(&qts.Window));
            QVERIFY2(ours.Shown() == qts.Shown(), qPrintable(page));
            QCOMPARE(ours.View->verticalScrollBar()->isVisible(), qts.View->verticalScrollBar()->isVisible());
        }
    }

    // Whoever reads a page left for later, through the view or as a screen reader does, reads the
    // parsed page; a page that cannot be shown gives its error page at the load.
    void aPageLeftForLaterIsParsedForEveryReader_data() {
        QTest::addColumn<int>("reader");
        QTest::newRow("document") << 0;
        QTest::newRow("plain text") << 1;
        QTest::newRow("markup") << 2;
        QTest::newRow("find") << 3;
        QTest::newRow("screen reader") << 4;
        QTest::newRow("polish") << 5;
    }
    void aPageLeftForLaterIsParsedForEveryReader() {
        QFETCH(int, reader);
        THtmlView view;
        view.NavigateLater(Page("html/har.htm").toStdString());
        QVERIFY(Unparsed(&view));
        QString text;
        switch (reader) {
            case 0: text = view.document()->toPlainText(); break;
            case 1: text = view.toPlainText(); break;
            case 2: text = QTextDocumentFragment::fromHtml(view.toHtml()).toPlainText(); break;
            case 3:
                QVERIFY(view.find(QStringLiteral("а")));
                text = view.textCursor().selectedText();
                break;
            case 4: {
                QAccessibleInterface* described = QAccessible::queryAccessibleInterface(&view);
                QVERIFY(described != nullptr && described->textInterface() != nullptr);
                text = described->textInterface()->text(0, described->textInterface()->characterCount());
                break;
            }
            default:
                view.ensurePolished();
                text = static_cast<QTextBrowser&>(view).toPlainText();
        }
        QVERIFY(!text.isEmpty());
        QVERIFY(!Unparsed(&view));
        QCOMPARE(view.CurrentFile(), Page("html/har.htm").toStdString());
    }

    void aPageLeftForLaterIsTheFileAsReadAtTheLoad() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("har.htm"));
        QVERIFY(QFile::copy(Page("html/har.htm"), path));
        THtmlView view;
        view.NavigateLater(path.toStdString());
        QVERIFY(QFile::remove(path));
        QVERIFY(!view.ShowsErrorPage());
        QVERIFY(view.toPlainText().size() > 10);
        QVERIFY(!view.toPlainText().contains(path));

        // A missing page gives its error page at the load, and a later load replaces a waiting page.
        THtmlView missing;
        missing.NavigateLater(path.toStdString());
        QVERIFY(missing.ShowsErrorPage());
        QVERIFY(static_cast<QTextBrowser&>(missing).toPlainText().contains(path));
        THtmlView replaced;
        replaced.NavigateLater(Page("html/har.htm").toStdString());
        replaced.Navigate(path.toStdString());
        QVERIFY(replaced.ShowsErrorPage());
        replaced.LayOutAhead();
        QVERIFY(replaced.toPlainText().contains(path));
    }

    // Asked whether it shows the error page, a view with a page left for later judges the page
    // as the load would have and answers, and parses the page (or its error page) only later.
    void aPageLeftForLaterIsJudgedWhenAskedAndParsedLater_data() {
        QTest::addColumn<QByteArray>("markup");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("shown");
        QTest::newRow("code page 1251") << QByteArray("<html><body><p>\xcf\xf0\xe8\xe2\xe5\xf2</p></body></html>")
                                        << false << QStringLiteral("Привет");
        QTest::newRow("a word longer than a page") << "<p>" + QByteArray(THtmlView::MaxWord + 1, 'x') + "</p>"
                                                   << true << QStringLiteral("слишком сложен");
    }
    void aPageLeftForLaterIsJudgedWhenAskedAndParsedLater() {
        QFETCH(QByteArray, markup);
        QFETCH(bool, refused);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(markup) == markup.size());
        file.close();
        THtmlView view;
        view.NavigateLater(path.toStdString());
        QCOMPARE(view.ShowsErrorPage(), refused);
        QVERIFY(Unparsed(&view));
        view.LayOutAhead();
        QVERIFY(view.toPlainText().contains(shown));
        QCOMPARE(view.ShowsErrorPage(), refused);
    }
};

QTEST_MAIN(THtmlLayoutTest)
#include "html_layout_qtest.moc"
