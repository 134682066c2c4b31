// Checks the generated pictures with the program's own decoders:
//   artcheck <repository>
// Every BMP and JPEG under resources/ui and content/Рисунки must decode through LoadPictureFile
// to the same size as Qt's reader gives, bitmaps pixel for pixel and JPEGs within rounding;
// bitmaps must be 24-bit, and resources/resources.qrc must list exactly the files in resources/ui.
// The connection figures must draw the signal path and the four-wire pairs as the pages teach them.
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
                              .arg(image.Width())
                              .arg(image.Height())
                              .arg(reference.width())
                              .arg(reference.height()));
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
    for (const QString& name : present - listed)
        Fail(name, "in resources/ui but not listed in resources.qrc");
}

bool Near(QRgb pixel, QColor colour, int tolerance = 40) {
    return std::abs(qRed(pixel) - colour.red()) + std::abs(qGreen(pixel) - colour.green()) +
               std::abs(qBlue(pixel) - colour.blue()) <=
           tolerance;
}

// The colours the figures draw with: the E1 link, the line and processor modules, the channel
// modules and the ink of the wires.
const QColor LinkBlue(20, 90, 190), CpuFill(222, 244, 222), ModuleFill(255, 244, 214);

// The rows of a column of the picture, top to bottom, whose pixels are near the colour, as
// [first, last] runs.
QList<QPair<int, int>> Runs(const QImage& image, int x, int top, int bottom, auto match) {
    QList<QPair<int, int>> runs;
    for (int y = top; y <= bottom; ++y) {
        if (!match(image.pixel(x, y))) continue;
        if (!runs.isEmpty() && runs.last().second == y - 1)
            runs.last().second = y;
        else
            runs << QPair<int, int>{y, y};
    }
    return runs;
}

// The runs tall enough to be a module box rather than a line or a letter.
QList<QPair<int, int>> Boxes(QList<QPair<int, int>> runs) {
    runs.removeIf([](const QPair<int, int>& run) { return run.second - run.first < 12; });
    return runs;
}

// The connection figures show the signal path as the structure scheme teaches it: the E1 link
// between two multiplexers leaves from the lowest module of each, the line module 4Е1 (drawn in
// the processor colour, as is ЦП-91 just above it), never from a channel module.
void CheckConnectionFigure(const QString& file) {
    const QImage image = QImage(file).convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) return;
    // The link crosses the middle of the picture between the two nodes.
    const auto link =
        Runs(image, image.width() / 2, 40, image.height() - 40, [](QRgb p) { return Near(p, LinkBlue, 60); });
    if (link.isEmpty()) return Fail(file, "no E1 link between the nodes");
    const int y = (link.first().first + link.first().second) / 2;
    // The left node's modules span x = 200 to 300; their captions stand in the middle.
    const int column = 206;
    const auto modules = Boxes(Runs(image, column, 40, image.height() - 40,
                                    [](QRgb p) { return Near(p, CpuFill) || Near(p, ModuleFill); }));
    if (modules.size() < 3) return Fail(file, "fewer than three modules in the node");
    const auto& lowest = modules.last();
    if (y < lowest.first || y > lowest.second)
        return Fail(file, QString("the E1 link at row %1 does not leave from the lowest module (%2-%3)")
                              .arg(y)
                              .arg(lowest.first)
                              .arg(lowest.second));
    const auto& above = modules[modules.size() - 2];
    const QRgb lineFill = image.pixel(column, (lowest.first + lowest.second) / 2 + 8);
    const QRgb cpuFill = image.pixel(column, (above.first + above.second) / 2 + 8);
    const QRgb channelFill = image.pixel(column, (modules.first().first + modules.first().second) / 2 + 8);
    if (!Near(lineFill, CpuFill) || !Near(cpuFill, CpuFill) || !Near(channelFill, ModuleFill))
        return Fail(file, "the node is not channel module, ЦП-91, 4Е1 from top to bottom");
}

// The voice-frequency transit draws a four-wire channel as two wires between each piece of
// equipment and its module, one for each direction.
void CheckFourWireFigure(const QString& file) {
    const QImage image = QImage(file).convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) return;
    const auto modules =
        Boxes(Runs(image, 206, 40, image.height() - 40, [](QRgb p) { return Near(p, ModuleFill); }));
    if (modules.size() != 2) return Fail(file, "expected the two channel modules 4ТЧ and 4ТЕМ");
    for (const auto& module : modules) {
        const int centre = (module.first + module.second) / 2;
        // Between the equipment boxes and the node, at x = 172, the wires are dark runs.
        const auto wires = Runs(image, 172, centre - 12, centre + 12, [](QRgb p) { return qGray(p) < 120; });
        if (wires.size() != 2)
            return Fail(file, QString("%1 wires beside the module at row %2, not a pair for each direction")
                                  .arg(wires.size())
                                  .arg(centre));
    }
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
    for (int figure = 3; figure <= 8; ++figure)
        if (figure != 5) CheckConnectionFigure(root + QString("/content/Рисунки/r%1.jpg").arg(figure));
    CheckFourWireFigure(root + "/content/Рисунки/r5.jpg");
    std::printf("artcheck: %d pictures, %d failures\n", checked, Failures);
    return Failures == 0 && checked > 0 ? 0 : 1;
}
