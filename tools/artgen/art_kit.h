// Shared drawing helpers of the artwork generator: the picture book, fonts, faces, captions, glass.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <vector>

namespace ortex::art {

// How a picture is stored: the program decodes BMP and JPEG itself, so both stay plain
// (24-bit uncompressed bitmaps, baseline JPEG); the icon images are PNG for Qt's own reader.
enum class TFileKind { Bmp, Jpeg, Png, Png8 };

struct TArtwork {
    QString Path;  // relative to the repository root
    QImage Image;
    TFileKind Kind;
};

// Every picture the generator draws, kept in memory so that later pictures can take their
// surroundings from earlier ones (a button drawn over the crop of the background it sits on).
class TArtBook {
public:
    void Add(const QString& path, const QImage& image, TFileKind kind);
    // The picture stored under path; throws std::runtime_error when there is none.
    const QImage& Find(const QString& path) const;
    const std::vector<TArtwork>& Items() const { return FItems; }
    // Writes every picture under root, creating folders; throws std::runtime_error on failure.
    void WriteAll(const QString& root) const;
    // Every picture on one sheet with its name, large pictures at half size.
    QImage ContactSheet() const;

private:
    std::vector<TArtwork> FItems;
};

// Fonts with Cyrillic glyphs, sized in pixels.
QFont SansBold(double pixelSize);
QFont Sans(double pixelSize);
QFont NarrowBold(double pixelSize);
QFont SerifBold(double pixelSize);

QImage NewImage(int width, int height, QColor fill = Qt::white);
// A crop of source at its point at, of the given size; parts outside source take fill.
QImage Crop(const QImage& source, QPoint at, QSize size, QColor fill = QColor(240, 240, 240));

void Antialias(QPainter& painter);
QColor Mix(QColor a, QColor b, double t);
QColor WithAlpha(QColor colour, int alpha);

// A glossy face: a vertical gradient in a rounded rectangle, a highlight over the upper half,
// a soft glow of reflected light along the bottom, a dark rim and a light inner rim.
struct TFaceStyle {
    QColor Top, Middle, Bottom;
    QColor Rim;
    QColor Glow;          // the bottom glow; transparent for none
    int GlossAlpha = 150;  // opacity of the highlight's top edge
    double Radius = 6;
};
void PaintFace(QPainter& painter, const QRectF& rect, const TFaceStyle& style);

// Lines of text centred as a block in rect, each line centred, with a one-pixel drop shadow
// (shadow transparent for none).
void PaintCaption(QPainter& painter, const QRectF& rect, const QStringList& lines, const QFont& font,
                  QColor text, QColor shadow, QPointF shadowOffset = QPointF(1, 1));

// Light grain against banding in large gradients; deterministic for a given seed.
void AddGrain(QImage& image, int amplitude, quint32 seed);

// A glass cube seen from above and to the side: three translucent faces with lit edges and a
// streak of reflected light, and its soft shadow on the ground.
struct TCube {
    QPointF Centre;  // centre of the top face's front edge
    double Size;
    double Turn;     // 0..1: how much of the left face shows against the right one
    QColor Tint;
};
void PaintGlassCube(QPainter& painter, const TCube& cube);

// A ground of glass cubes: a vertical gradient with a soft light, cubes scattered by seed.
struct TCubeGround {
    QColor Top, Bottom, Light;
    QPointF LightAt;
    double LightRadius;
    int Cubes;
    double MinSize, MaxSize;
    QColor Tint;
    quint32 Seed;
    std::vector<QRectF> KeepClear;  // areas where later drawing goes: no scattered cube lands there
};
// Cubes are scattered so that none overlaps another or a kept-clear area.
QImage PaintCubeGround(QSize size, const TCubeGround& ground);

// A soft radial light spot.
void PaintGlow(QPainter& painter, QPointF centre, double radius, QColor colour);

}  // namespace ortex::art
