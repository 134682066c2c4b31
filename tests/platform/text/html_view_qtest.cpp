// Tests of the HTML view: encodings, the error page, local-only resources and links.
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <fstream>
#include <string>

#include "platform/html_view.h"
#include "platform/text_encoding.h"

using ortex::THtmlView;

namespace {

const std::string Title = "Изучение гибкого мультиплексора";

// A one-pixel PNG picture.
const std::string PngBytes(
    "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0\x90wS\xde\0\0\0\x0cIDATx\x9c"
    "c\xf8\xcf\xc0\0\0\x03\x01\x01\0\xc9\xfe\x92\xef\0\0\0\0IEND\xae" "B`\x82",
    69);

}  // namespace

class THtmlViewTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir FDir;

    std::string PathOf(const std::string& name) const { return FDir.path().toStdString() + "/" + name; }

    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
    }

    // Clicks the first place where the text is shown, as the student would with the mouse.
    static void ClickText(THtmlView& view, const QString& text) {
        const QTextCursor found = view.document()->find(text);
        QVERIFY2(!found.isNull(), qPrintable(text));
        QTextCursor inside(view.document());
        inside.setPosition(found.selectionStart() + 1);
        const QPoint at = view.cursorRect(inside).center();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    }

private slots:
    void initTestCase() {
        QVERIFY(FDir.isValid());
        const std::string cp1251Title = ortex::Utf8ToCp1251(Title);
        Write("utf8_declared.htm", "<html><head><meta charset=\"utf-8\"></head><body><p>" + Title + "</p></body></html>");
        Write("utf8_plain.htm", "<html><body><p>" + Title + "</p></body></html>");
        Write("utf8_bom.htm", "\xEF\xBB\xBF<html><body><p>" + Title + "</p></body></html>");
        Write("cp1251_http_equiv.htm",
              "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"
              "</head><body><p>" + cp1251Title + "</p></body></html>");
        Write("cp1251_meta.htm", "<html><head><meta charset=windows-1251></head><body><p>" + cp1251Title +
                                     "</p></body></html>");
        Write("cp1251_plain.htm", "<html><body><p>" + cp1251Title + "</p></body></html>");
        Write("cp1251_declared_utf8.htm",
              "<html><head><meta charset=utf-8></head><body><p>" + cp1251Title + "</p></body></html>");

        QVERIFY(QDir(FDir.path()).mkdir("sub"));
        Write("sub/pic.png", PngBytes);
        Write("sub/page.htm", "<html><body><p>Вложенная страница</p></body></html>");
        std::string longPage = "<html><body><p><a href=\"#end\">Вниз</a></p>";
        for (int i = 0; i < 200; ++i) longPage += "<p>строка " + std::to_string(i) + "</p>";
        longPage += "<p><a name=\"end\">Конец</a></p></body></html>";
        Write("long.htm", longPage);
        Write("links.htm",
              "<html><body><p><a href=\"sub/page.htm\">Относительная</a></p>"
              "<p><a href=\"sub\\page.htm\">Обратная</a></p>"
              "<p><a href=\"" + QUrl::fromLocalFile(QString::fromStdString(PathOf("utf8_plain.htm"))).toString().toStdString() +
              "\">Файловая</a></p>"
              "<p><a href=\"http://example.invalid/page.htm\">Внешняя</a></p>"
              "<p><a href=\"sub/pic.png\">Картинка</a></p>"
              "<p><a href=\"missing.htm\">Пропавшая</a></p>"
              "<p><img src=\"sub/pic.png\"><img src=\"http://example.invalid/x.png\"></p></body></html>");
    }

    void ShowsRussianTextInEveryEncoding_data() {
        QTest::addColumn<QString>("file");
        for (const char* name : {"utf8_declared.htm", "utf8_plain.htm", "utf8_bom.htm", "cp1251_http_equiv.htm",
                                 "cp1251_meta.htm", "cp1251_plain.htm", "cp1251_declared_utf8.htm"})
            QTest::newRow(name) << QString(name);
    }

    void ShowsRussianTextInEveryEncoding() {
        QFETCH(QString, file);
        THtmlView view;
        const std::string path = PathOf(file.toStdString());
        view.Navigate(path);
        QVERIFY(!view.ShowsErrorPage());
        QCOMPARE(view.CurrentFile(), path);
        QCOMPARE(view.toPlainText().trimmed(), QString::fromStdString(Title));
    }

    void MissingFileShowsErrorPageNamingIt_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing file") << QString("нет такой.htm");
        QTest::newRow("a directory") << QString("sub");
    }

    void MissingFileShowsErrorPageNamingIt() {
        QFETCH(QString, name);
        THtmlView view;
        view.Navigate(PathOf("utf8_plain.htm"));
        const std::string path = PathOf(name.toStdString());
        view.Navigate(path);
        QVERIFY(view.ShowsErrorPage());
        QCOMPARE(view.CurrentFile(), path);
        QVERIFY(view.toPlainText().contains(QString::fromStdString(path)));
        QVERIFY(!view.toPlainText().contains(QString::fromStdString(Title)));

        view.Navigate(PathOf("cp1251_plain.htm"));
        QVERIFY(!view.ShowsErrorPage());
    }

    void ErrorPageEscapesTheFileName() {
        THtmlView view;
        const std::string path = PathOf("<b>&.htm");
        view.Navigate(path);
        QVERIFY(view.toPlainText().contains(QString::fromStdString(path)));
    }

    void LoadsOnlyLocalResources_data() {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("relative picture") << QUrl("sub/pic.png") << true;
        QTest::newRow("relative picture with a backslash") << QUrl("sub\\pic.png") << true;
        QTest::newRow("file URL") << QUrl::fromLocalFile(QString::fromStdString(PathOf("sub/pic.png"))) << true;
        QTest::newRow("missing local file") << QUrl("sub/none.png") << false;
        QTest::newRow("http") << QUrl("http://example.invalid/x.png") << false;
        QTest::newRow("https") << QUrl("https://example.invalid/x.png") << false;
        QTest::newRow("ftp") << QUrl("ftp://example.invalid/x.png") << false;
        QTest::newRow("protocol-relative") << QUrl("//example.invalid/x.png") << false;
        QTest::newRow("file on another host") << QUrl("file://example.invalid/share/x.png") << false;
        QTest::newRow("data") << QUrl("data:image/png;base64,iVBORw0KGgo=") << false;
    }

    void LoadsOnlyLocalResources() {
        QFETCH(QUrl, url);
        QFETCH(bool, loaded);
        THtmlView view;
        view.Navigate(PathOf("links.htm"));
        const QVariant resource = view.loadResource(QTextDocument::ImageResource, url);
        QCOMPARE(resource.isValid(), loaded);
        if (loaded) QCOMPARE(resource.toByteArray(), QByteArray(PngBytes.data(), PngBytes.size()));
    }

    void PicturesResolveBesideThePage() {
        THtmlView view;
        view.Navigate(PathOf("links.htm"));
        const QVariant picture = view.document()->resource(QTextDocument::ImageResource, QUrl("sub/pic.png"));
        QVERIFY(picture.isValid());
        QVERIFY(!view.document()->resource(QTextDocument::ImageResource, QUrl("http://example.invalid/x.png")).isValid());
    }

    void LinkClicks_data() {
        QTest::addColumn<QString>("linkText");
        QTest::addColumn<QString>("expectedFile");
        QTest::addColumn<bool>("errorPage");
        QTest::newRow("relative page") << "Относительная" << "sub/page.htm" << false;
        QTest::newRow("backslash page") << "Обратная" << "sub/page.htm" << false;
        QTest::newRow("file URL page") << "Файловая" << "utf8_plain.htm" << false;
        QTest::newRow("http link is ignored") << "Внешняя" << "links.htm" << false;
        QTest::newRow("picture link is ignored") << "Картинка" << "links.htm" << false;
        QTest::newRow("missing page shows the error page") << "Пропавшая" << "missing.htm" << true;
    }

    void LinkClicks() {
        QFETCH(QString, linkText);
        QFETCH(QString, expectedFile);
        QFETCH(bool, errorPage);
        THtmlView view;
        view.resize(500, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.Navigate(PathOf("links.htm"));
        const QString before = view.toPlainText();
        ClickText(view, linkText);
        QCOMPARE(QString::fromStdString(view.CurrentFile()), QString::fromStdString(PathOf(expectedFile.toStdString())));
        QCOMPARE(view.ShowsErrorPage(), errorPage);
        if (expectedFile == "links.htm") QCOMPARE(view.toPlainText(), before);
        if (expectedFile == "sub/page.htm") QVERIFY(view.toPlainText().contains("Вложенная страница"));
    }

    void AnchorLinkScrollsWithinThePage() {
        THtmlView view;
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.Navigate(PathOf("long.htm"));
        QCOMPARE(view.verticalScrollBar()->value(), 0);
        ClickText(view, "Вниз");
        QVERIFY(view.verticalScrollBar()->value() > 0);
        QCOMPARE(view.CurrentFile(), PathOf("long.htm"));
    }

    void NavigateReadsTheFileAgain() {
        THtmlView view;
        Write("changing.htm", "<p>первый</p>");
        view.Navigate(PathOf("changing.htm"));
        Write("changing.htm", "<p>второй</p>");
        view.Navigate(PathOf("changing.htm"));
        QCOMPARE(view.toPlainText().trimmed(), QString("второй"));
    }

    // A page the student reaches by Tab is scrolled by the keys, so its edge shows that it holds
    // the focus; reached by the mouse it looks as it does without the focus.
    void FocusMarkOnlyWhenReachedByKeyboard() {
        QWidget window;
        auto* field = new QLineEdit(&window);
        auto* view = new THtmlView(&window);
        field->setGeometry(0, 0, 100, 20);
        view->setGeometry(0, 30, 300, 200);
        view->Navigate(PathOf("long.htm"));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus(Qt::MouseFocusReason);
        const QImage unfocused = view->grab().toImage();
        // The top row of the view: its frame.
        auto edge = [](const QImage& image) { return image.copy(0, 0, image.width(), 1); };
        auto shades = [&](const QImage& image) {
            QSet<QRgb> seen;
            const QImage row = edge(image);
            for (int x = 0; x < row.width(); ++x) seen.insert(row.pixel(x, 0) & 0xFFFFFF);
            return seen;
        };

        view->setFocus(Qt::MouseFocusReason);
        QVERIFY(view->hasFocus());
        QVERIFY(!view->ShowsFocusMark());
        QCOMPARE(edge(view->grab().toImage()), edge(unfocused));

        field->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(field, Qt::Key_Tab);
        QVERIFY(view->hasFocus());
        QVERIFY(view->ShowsFocusMark());
        const QSet<QRgb> marked = shades(view->grab().toImage());
        QVERIFY(marked.contains(0x000000));
        QVERIFY(marked.contains(0xFFFFFF));
        QVERIFY(!shades(unfocused).contains(0x000000));

        field->setFocus(Qt::OtherFocusReason);
        QVERIFY(!view->ShowsFocusMark());
        QCOMPARE(edge(view->grab().toImage()), edge(unfocused));
    }
};

QTEST_MAIN(THtmlViewTest)
#include "html_view_qtest.moc"
