// The HTML view's page cap: a page up to the cap is shown, a larger one gets the error page that
// names the file and says why, however the view reaches it; the course pages lie far below it.
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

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

    void initTestCase() { QVERIFY(FDir.isValid()); }
};

QTEST_MAIN(THtmlPageCapTest)

#include "html_page_cap_qtest.moc"
