// The HTML view's page cap and shape limits: a page up to the cap and within the limits is shown,
// a larger one or one past a limit gets the error page that names the file and says why, however
// the view reaches it; the course pages lie far below both. (The layout cost is the same on the
// offscreen platform as at a real display; benchmarks/bench_page_shapes times the shapes.)
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/html_charset.h"
#include "platform/html_view.h"

using ortex::THtmlView;

namespace {

const QString Shown = QStringLiteral("Страница урока");

// A page of exactly the given size whose bulk is one comment, cheap to lay out at any size.
QByteArray Page(qint64 size) {
    const QByteArray head = "<html><body><p>" + Shown.toUtf8() + "</p><!--";
    const QByteArray tail = "--></body></html>";
    return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
}

QByteArray Repeat(const QByteArray& part, int n) {
    QByteArray all;
    for (int i = 0; i < n; ++i) all += part;
    return all;
}

// A page whose body is the given markup after the one shown paragraph.
QByteArray Body(const QByteArray& markup) {
    return "<html><body><p>" + Shown.toUtf8() + "</p>" + markup + "</body></html>";
}

}  // namespace

class THtmlPageCapTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir FDir;

    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = FDir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
        return path;
    }

private slots:
    void pageOverTheCapGetsTheErrorPage_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("shown");
        QTest::newRow("exactly the cap") << THtmlView::MaxPageBytes << true;
        QTest::newRow("one byte over") << THtmlView::MaxPageBytes + 1 << false;
        QTest::newRow("three megabytes") << qint64(3) * 1024 * 1024 << false;
    }

    void pageOverTheCapGetsTheErrorPage() {
        QFETCH(qint64, size);
        QFETCH(bool, shown);
        const QString path = Write(QStringLiteral("большая.htm"), Page(size));
        QVERIFY(!path.isEmpty());
        THtmlView view;
        view.Navigate(path.toStdString());
        QCOMPARE(view.ShowsErrorPage(), !shown);
        QCOMPARE(view.CurrentFile(), path.toStdString());
        const QString text = view.toPlainText();
        QCOMPARE(text.contains(Shown), shown);
        if (!shown) {
            QVERIFY2(text.contains(path), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("слишком велик")), qPrintable(text));
            QVERIFY2(text.contains(QString::number(THtmlView::MaxPageBytes / 1024)), qPrintable(text));
        }
    }

    // Shapes that used to hold the window for seconds to minutes under the cap: each is shown up
    // to its limit and refused past it. The html and body elements count in the nesting.
    void pageOfACostlyShapeGetsTheErrorPage_data() {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<bool>("shown");
        const int word = THtmlView::MaxWord;
        QTest::newRow("a word at the limit") << Body(QByteArray(word, 'x')) << true;
        QTest::newRow("a word one longer") << Body(QByteArray(word + 1, 'x')) << false;
        QTest::newRow("a word split by bold, one longer")
            << Body("<b>" + QByteArray(word / 2, 'x') + "</b>" + QByteArray(word / 2 + 1, 'x')) << false;
        QTest::newRow("a word split by blanks") << Body(Repeat(QByteArray(word, 'x') + ' ', 3)) << true;
        const int tables = THtmlView::MaxTableDepth;
        QTest::newRow("tables nested to the limit") << Body(Repeat("<table><tr><td>", tables) + "x") << true;
        QTest::newRow("tables nested one deeper")
            << Body(Repeat("<table><tr><td>", tables + 1) + "x") << false;
        QTest::newRow("closed tables side by side")
            << Body(Repeat("<table><tr><td>x</td></tr></table>", tables + 1)) << true;
        const int blocks = THtmlView::MaxNesting - 2;
        QTest::newRow("blocks nested to the limit") << Body(Repeat("<div>", blocks)) << true;
        QTest::newRow("blocks nested one deeper") << Body(Repeat("<div>", blocks + 1)) << false;
        QTest::newRow("paragraphs and items, closed by Qt") << Body(Repeat("<p>a<li>b", 5000)) << true;
        const int pictures = THtmlView::MaxPictures;
        QTest::newRow("pictures to the limit") << Body(Repeat("<img src=\"none.bmp\">", pictures)) << true;
        QTest::newRow("one picture more") << Body(Repeat("<IMG SRC=\"none.bmp\">", pictures + 1)) << false;
        QTest::newRow("a table of 200 rows")
            << Body("<table>" + Repeat("<tr><td>1</td></tr>", 200) + "</table>") << true;
        QTest::newRow("a table of 5,000 rows")
            << Body("<table>" + Repeat("<tr><td>1</td></tr>", 5000) + "</table>") << false;
        QTest::newRow("one word filling the cap")
            << Body(QByteArray(THtmlView::MaxPageBytes - 64, 'x')) << false;
        QTest::newRow("a table of 67,000 rows under the cap")
            << Body("<table>" + Repeat("<tr><td>1</td></tr>", 67000) + "</table>") << false;
        QTest::newRow("a cell 100,000 columns wide")
            << Body("<table><tr><td colspan=\"100000\">x</td></tr></table>") << false;
        QTest::newRow("markup in a comment costs nothing")
            << Body("<!--" + Repeat("<table><tr><td>", 100) + "-->") << true;
    }

    void pageOfACostlyShapeGetsTheErrorPage() {
        QFETCH(QByteArray, page);
        QFETCH(bool, shown);
        QVERIFY(page.size() <= THtmlView::MaxPageBytes);
        const QString path = Write(QStringLiteral("форма.htm"), page);
        QVERIFY(!path.isEmpty());
        THtmlView view;
        view.Navigate(path.toStdString());
        QCOMPARE(view.ShowsErrorPage(), !shown);
        const QString text = view.toPlainText();
        QCOMPARE(text.contains(Shown), shown);
        if (!shown) {
            QVERIFY2(text.contains(path), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("слишком сложен")), qPrintable(text));
        }
    }

    // A link to a large page and a large style sheet or frame of a small page are held to the cap too.
    void linkedPageOverTheCapGetsTheErrorPage() {
        const QString large = Write(QStringLiteral("large.htm"), Page(THtmlView::MaxPageBytes + 1));
        QVERIFY(!large.isEmpty());
        const QString small = Write(QStringLiteral("small.htm"),
                                    "<html><body><p><a href=\"large.htm\">Дальше</a></p></body></html>");
        THtmlView view;
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.Navigate(small.toStdString());
        QVERIFY(!view.ShowsErrorPage());
        QCOMPARE(view.loadResource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("large.htm"))),
                 QVariant());
        QCOMPARE(view.loadResource(QTextDocument::HtmlResource, QUrl(QStringLiteral("small.htm"))).isValid(),
                 true);
        const QTextCursor link = view.document()->find(QStringLiteral("Дальше"));
        QVERIFY(!link.isNull());
        QTextCursor inside(view.document());
        inside.setPosition(link.selectionStart() + 1);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.cursorRect(inside).center());
        QVERIFY(view.ShowsErrorPage());
        QCOMPARE(view.CurrentFile(), large.toStdString());
        QVERIFY(view.toPlainText().contains(QStringLiteral("слишком велик")));
    }

    void everyCoursePageLiesFarBelowTheCap() {
        QDirIterator pages(QStringLiteral(ORTEX_CONTENT_DIR), {QStringLiteral("*.htm")}, QDir::Files,
                           QDirIterator::Subdirectories);
        int count = 0;
        while (pages.hasNext()) {
            const QFileInfo page(pages.next());
            ++count;
            // Fifty times the largest page, the block description with its contents list, still
            // lies under the cap.
            QVERIFY2(page.size() * 50 < THtmlView::MaxPageBytes, qPrintable(page.filePath()));
        }
        QVERIFY(count > 0);
    }

    // Far below means a tenth of every limit at most (a third of the table depth), so that every
    // course page shows as it is, with room to grow.
    void everyCoursePageLiesFarBelowTheShapeLimits() {
        QDirIterator pages(QStringLiteral(ORTEX_CONTENT_DIR), {QStringLiteral("*.htm")}, QDir::Files,
                           QDirIterator::Subdirectories);
        int count = 0;
        while (pages.hasNext()) {
            QFile file(pages.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++count;
            const ortex::THtmlShape shape =
                THtmlView::Shape(QString::fromStdString(ortex::DecodeHtmlPage(file.readAll().toStdString())));
            const bool far = shape.LongestWord * 10 < THtmlView::MaxWord &&
                             shape.DeepestNesting * 10 < THtmlView::MaxNesting &&
                             shape.DeepestTable * 3 < THtmlView::MaxTableDepth &&
                             shape.Pictures * 10 < THtmlView::MaxPictures &&
                             shape.LayoutWork * 10 < THtmlView::MaxLayoutWork;
            QVERIFY2(far, qPrintable(file.fileName()));
        }
        QVERIFY(count > 0);
    }

    void initTestCase() { QVERIFY(FDir.isValid()); }
};

QTEST_MAIN(THtmlPageCapTest)

#include "html_page_cap_qtest.moc"
