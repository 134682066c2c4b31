// The bundled content checked as a whole: every file the program opens is there under its exact
// name, every picture decodes with the program's own loaders at the size of the area that shows
// it, every page opens in the view, declares its character set and is written in it, and every
// local link and picture of a page resolves.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QtTest>

#include "content_pages.h"
#include "platform/html_charset.h"
#include "platform/picture.h"

using namespace ortex;
using namespace ortex::testing;

namespace {

QByteArray Bytes(const QString& name) {
    QFile file(ContentFile(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The charset a page declares in a <meta> of its head, lower case; empty when it declares none.
QString DeclaredCharset(const QByteArray& bytes) {
    static const QRegularExpression meta(QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?([A-Za-z0-9_-]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = meta.match(QString::fromLatin1(bytes.left(1024)));
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

bool ValidUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

}  // namespace

class ContentSetTest : public QObject {
    Q_OBJECT
private slots:
    void everyFileIsThereUnderItsExactName() {
        for (const QString& name : ContentPages() + ContentPictures()) {
            const QFileInfo info(ContentFile(name));
            // The folder listing decides, so that a name differing only in letter case fails on
            // any file system.
            QVERIFY2(info.dir().entryList(QDir::Files).contains(info.fileName()), qPrintable(name));
        }
    }

    void pictureDecodesAtItsAreaSize_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QSize>("size");
        // Theory figures fill Image1 and Image2 of the theory window, 721 x 401; the loopback
        // pictures fill the loopback dialog's Image1, 281 x 153; the done pictures replace the
        // 170 x 58 pictures of the menu buttons.
        for (int n = 1; n <= 8; ++n)
            QTest::newRow(qPrintable(QString("r%1").arg(n)))
                << QString("Рисунки/r%1.jpg").arg(n) << int(TPictureKind::Jpeg) << QSize(721, 401);
        for (const char* name : {"S1", "S2"})
            QTest::newRow(name) << QString("Рисунки/%1.jpg").arg(name) << int(TPictureKind::Jpeg)
                                << QSize(281, 153);
        for (const char* name : {"vv3", "z2.3", "z3.3", "z4.3", "Z5.3"})
            QTest::newRow(name) << QString("Рисунки/Button/%1.bmp").arg(name) << int(TPictureKind::Bitmap)
                                << QSize(170, 58);
    }
    void pictureDecodesAtItsAreaSize() {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QSize, size);
        TPicture picture;
        try {
            picture = LoadPictureFile(ContentFile(name).toStdString());
        } catch (const std::exception& error) {
            QFAIL(error.what());
        }
        QCOMPARE(int(picture.Kind), kind);
        QCOMPARE(QSize(picture.Image.Width(), picture.Image.Height()), size);
    }

    void pageOpensAndDeclaresItsCharset_data() {
        QTest::addColumn<QString>("name");
        for (const QString& name : ContentPages()) QTest::newRow(qPrintable(name)) << name;
    }
    void pageOpensAndDeclaresItsCharset() {
        QFETCH(QString, name);
        const QByteArray bytes = Bytes(name);
        QVERIFY(!bytes.isEmpty());
        // The folder the program takes a page from decides its character set: the installation's
        // own pages in "html" are UTF-8, the pages carried over in "HTML" are code page 1251.
        const bool utf8 = name.startsWith("html/");
        QCOMPARE(DeclaredCharset(bytes), utf8 ? QString("utf-8") : QString("windows-1251"));
        QCOMPARE(ValidUtf8(bytes), utf8);
        QCOMPARE(DetectHtmlCharset(bytes.toStdString()), utf8 ? THtmlCharset::Utf8 : THtmlCharset::Cp1251);

        THtmlView view;
        view.Navigate(ContentFile(name).toStdString());
        QVERIFY(!view.ShowsErrorPage());
        const QString text = view.toPlainText();
        QVERIFY2(text.trimmed().size() > 200, qPrintable(text));
        QVERIFY2(!text.contains(QChar::ReplacementCharacter), "characters the page's charset does not have");
        QVERIFY2(!view.document()->metaInformation(QTextDocument::DocumentTitle).isEmpty(), "no title");
    }

    void localLinksAndPicturesResolve_data() { pageOpensAndDeclaresItsCharset_data(); }
    void localLinksAndPicturesResolve() {
        QFETCH(QString, name);
        THtmlView view;
        view.Navigate(ContentFile(name).toStdString());
        const QDir base = QFileInfo(ContentFile(name)).dir();
        QStringList anchors, targets;
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                anchors << format.anchorNames();
                if (format.isAnchor() && !format.anchorHref().isEmpty()) targets << format.anchorHref();
                if (format.isImageFormat()) targets << format.toImageFormat().name();
            }
        for (const QString& target : targets) {
            const QUrl url(QString(target).replace('\\', '/'));
            // Pages are shown without a network: everything they point at lies beside them.
            QVERIFY2(url.isRelative() || url.isLocalFile(), qPrintable(name + ": " + target));
            if (url.path().isEmpty()) {
                QVERIFY2(anchors.contains(url.fragment()), qPrintable(name + ": no anchor " + target));
                continue;
            }
            const QString file = url.isLocalFile() ? url.toLocalFile() : base.filePath(url.path());
            QVERIFY2(QFileInfo(file).isFile(), qPrintable(name + ": " + target));
        }
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ContentSetTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "content_set_qtest.moc"
