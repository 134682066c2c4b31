// Checks the generated pictures with the program's own decoders:
//   artcheck <repository>
// Every BMP and JPEG under resources/ui and content/Рисунки must decode through LoadPictureFile
// to the same size as Qt's reader gives, bitmaps pixel for pixel and JPEGs within rounding;
// bitmaps must be 24-bit, and resources/resources.qrc must list exactly the files in resources/ui.
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/picture.h"

namespace {

int Failures = 0;

void Fail(const QString& file, const QString& why) {
    std::fprintf(stderr, "FAIL %s: %s\n", qPrintable(file), qPrintable(why));
    ++Failures;
}

int BitsPerPixel(const QString& file) {
    QFile bmp(file);
    if (!bmp.open(QIODevice::ReadOnly)) return -1;
    const QByteArray header = bmp.read(30);
    if (header.size() < 30) return -1;
    return static_cast<unsigned char>(header[28]) | static_cast<unsigned char>(header[29]) << 8;
}

void CheckPicture(const QString& file) {
    const bool bitmap = file.endsWith(".bmp", Qt::CaseInsensitive);
    ortex::TPicture picture;
    try {
        picture = ortex::LoadPictureFile(file.toStdString());
    } catch (const std::exception& error) {
        Fail(file, QString::fromUtf8(error.what()));
        return;
    }
    const QImage reference = QImage(file).convertToFormat(QImage::Format_RGB888);
    if (reference.isNull()) return Fail(file, "Qt cannot read it");
    const ortex::TBitmap& image = picture.Image;
    if (image.Width() != reference.width() || image.Height() != reference.height())
        return Fail(file, QString("decoded as %1 x %2, Qt reads %3 x %4")
                              .arg(image.Width()).arg(image.Height()).arg(reference.width()).arg(reference.height()));
    if (bitmap && BitsPerPixel(file) != 24) return Fail(file, "not a 24-bit bitmap");
    // Our rows are blue, green, red; Qt's RGB888 rows are red, green, blue.
    long long total = 0;
    int worst = 0;
    for (int y = 0; y < image.Height(); ++y) {
        const uint8_t* ours = image.ScanLine(y);
        const uchar* theirs = reference.constScanLine(y);
        for (int x = 0; x < image.Width(); ++x)
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(ours[3 * x + c] - theirs[3 * x + 2 - c]);
                total += d;
                worst = std::max(worst, d);
            }
    }
    const double mean = static_cast<double>(total) / (3.0 * image.Width() * image.Height());
    if (bitmap ? worst != 0 : (mean > 1.5 || worst > 24))
        return Fail(file, QString("pixels differ from Qt's reading: mean %1, worst %2").arg(mean).arg(worst));
    std::printf("ok   %-48s %4d x %-4d %s\n", qPrintable(file), image.Width(), image.Height(),
                bitmap ? "bmp" : "jpg");
}

void CheckResourceList(const QString& root) {
    QFile qrc(root + "/resources/resources.qrc");
    if (!qrc.open(QIODevice::ReadOnly)) return Fail(qrc.fileName(), "missing");
    const QString text = QString::fromUtf8(qrc.readAll());
    QSet<QString> listed;
    const QRegularExpression entry("<file>([^<]+)</file>");
    for (auto match = entry.globalMatch(text); match.hasNext();) listed.insert(match.next().captured(1));
    QSet<QString> present;
    for (QDirIterator it(root + "/resources/ui", QDir::Files); it.hasNext();)
        present.insert("ui/" + QFileInfo(it.next()).fileName());
    for (const QString& name : listed - present) Fail(name, "listed in resources.qrc but missing");
    for (const QString& name : present - listed) Fail(name, "in resources/ui but not listed in resources.qrc");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fprintf(stderr, "usage: artcheck <repository>\n");
        return 2;
    }
    const QString root = app.arguments()[1];
    CheckResourceList(root);
    int checked = 0;
    for (const QString& folder : {QString("/resources/ui"), QString("/content/Рисунки")}) {
        QDirIterator it(root + folder, {"*.bmp", "*.jpg"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            CheckPicture(it.next());
            ++checked;
        }
    }
    std::printf("artcheck: %d pictures, %d failures\n", checked, Failures);
    return Failures == 0 && checked > 0 ? 0 : 1;
}
