// Shared drawing helpers of the artwork generator: the picture book, fonts, faces, captions, glass.
#include "art_kit.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageWriter>
#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace ortex::art {

namespace {

// The font files we draw with; a missing file falls back to the family by name.
QString FamilyFromFile(const QString& file, const QString& fallback) {
    // One entry per file path for the life of the program, so each font file is registered once. A
    // file that failed to load is cached too, under the fallback of its first caller.
    static std::map<QString, QString> loaded;
    auto found = loaded.find(file);
    if (found != loaded.end()) return found->second;
    QString family = fallback;
    const int id = QFontDatabase::addApplicationFont(file);
    // A negative id means the file could not be loaded. The family name is read from the file
    // itself, because QFont selects by family and not by path.
    if (id >= 0) {
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty()) family = families.front();
    }
    loaded.emplace(file, family);
    return family;
}

// Sizes are in pixels, not points, so the artwork does not depend on the screen's resolution. The
// size is rounded and held at 1 or more, since QFont rejects a pixel size of 0: 10.5 becomes 11
// and 0.3 becomes 1.
QFont MakeFont(const QString& file, const QString& fallback, double pixelSize, bool bold) {
    QFont font(FamilyFromFile(file, fallback));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// Ends with a slash because the font helpers append a relative path directly.
const QString FontDir = "/usr/share/fonts/truetype/";

// A negative quality keeps the writer's default for the format. A failed write becomes an
// exception, so a run cannot end quietly with a picture missing.
void SaveOrThrow(const QImage& image, const QString& file, const char* format, int quality) {
    QImageWriter writer(file, format);
    if (quality >= 0) writer.setQuality(quality);
    writer.setProgressiveScanWrite(false);
    if (!writer.write(image))
        throw std::runtime_error("cannot write " + file.toStdString() + ": " +
                                 writer.errorString().toStdString());
}

// An 8-bit palette image of at most 255 colours plus one transparent entry, by median cut:
// the box of colours with the widest channel range is split at its median until there are
// enough boxes, and each box becomes its mean colour.
QImage ToIndexed8(const QImage& source) {
    // Straight alpha is needed here: in a premultiplied format the channels of half-transparent
    // pixels would be darkened and would distort the boxes and the distances.
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    struct TPixel {
        int R, G, B;
    };
    std::vector<TPixel> pixels;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb c = argb.pixel(x, y);
            // Alpha is reduced to yes or no at 128. Pixels below it take no part in choosing
            // colours and end up on the transparent entry.
            if (qAlpha(c) >= 128) pixels.push_back({qRed(c), qGreen(c), qBlue(c)});
        }
    using TBox = std::pair<size_t, size_t>;  // [first, last) into pixels
    // The boxes always divide pixels into adjoining ranges without gaps or overlap. An image with
    // no opaque pixel has no box, and its palette is the transparent entry alone.
    std::vector<TBox> boxes;
    if (!pixels.empty()) boxes.push_back({0, pixels.size()});
    auto range = [&](const TBox& box, int channel) {
        int lo = 255, hi = 0;
        for (size_t i = box.first; i < box.second; ++i) {
            const int v = channel == 0 ? pixels[i].R : channel == 1 ? pixels[i].G : pixels[i].B;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        return hi - lo;
    };
    // Stops at 255 boxes because the transparent entry takes the remaining place of the 256 that 8
    // bits can address.
    while (boxes.size() < 255) {
        int bestBox = -1, bestChannel = 0, bestRange = 0;
        for (size_t b = 0; b < boxes.size(); ++b) {
            if (boxes[b].second - boxes[b].first < 2) continue;
            for (int ch = 0; ch < 3; ++ch) {
                const int r = range(boxes[b], ch);
                if (r > bestRange) {
                    bestRange = r;
                    bestBox = static_cast<int>(b);
                    bestChannel = ch;
                }
            }
        }
        // No box has two different colours left, so each mean below is an exact colour. Entries
        // may repeat: three black pixels and one white split into 2 and 2, then the mixed box into
        // 1 and 1, which gives black twice.
        if (bestBox < 0) break;
        TBox box = boxes[bestBox];
        auto key = [bestChannel](const TPixel& p) {
            return bestChannel == 0 ? p.R : bestChannel == 1 ? p.G : p.B;
        };
        // Only this box's range is reordered, so the index ranges of the other boxes stay valid.
        std::sort(pixels.begin() + box.first, pixels.begin() + box.second,
                  [&](const TPixel& a, const TPixel& b) { return key(a) < key(b); });
        // A split box has at least two pixels and a range above 0, so both halves are non-empty
        // and the mean below never divides by zero. A box of 5 pixels starting at 10 is cut at 12,
        // into 2 and 3.
        const size_t middle = box.first + (box.second - box.first) / 2;
        boxes[bestBox] = {box.first, middle};
        boxes.push_back({middle, box.second});
    }
    // The transparent colour must stay at index 0: the mapping below starts from 0 for transparent
    // pixels and searches opaque ones from 1.
    QList<QRgb> palette{qRgba(0, 0, 0, 0)};
    for (const TBox& box : boxes) {
        long r = 0, g = 0, b = 0;
        for (size_t i = box.first; i < box.second; ++i) {
            r += pixels[i].R;
            g += pixels[i].G;
            b += pixels[i].B;
        }
        const long n = static_cast<long>(box.second - box.first);
        palette.push_back(qRgb(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)));
    }
    QImage result(argb.size(), QImage::Format_Indexed8);
    // The table has to be set before the pixels, since setPixel on an indexed image takes an index
    // into it.
    result.setColorTable(palette);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb c = argb.pixel(x, y);
            int best = 0;
            if (qAlpha(c) >= 128) {
                // -1 means nothing compared yet. An opaque pixel always finds an entry, because
                // its own presence created at least one box. On equal distances the earlier entry
                // wins, so repeated colours use their first index.
                long bestDistance = -1;
                for (int i = 1; i < palette.size(); ++i) {
                    const long dr = qRed(c) - qRed(palette[i]), dg = qGreen(c) - qGreen(palette[i]),
                               db = qBlue(c) - qBlue(palette[i]);
                    const long d = dr * dr + dg * dg + db * db;
                    if (bestDistance < 0 || d < bestDistance) {
                        bestDistance = d;
                        best = i;
                    }
                }
            }
            result.setPixel(x, y, static_cast<uint>(best));
        }
    return result;
}

}  // namespace

// Paths are not checked for duplicates. With two items of one path, Find returns the first, while
// WriteAll writes both in order and the later one remains on disk.
void TArtBook::Add(const QString& path, const QImage& image, TFileKind kind) {
    FItems.push_back({path, image, kind});
}

// Searches in the order of adding and returns a reference into the book's own list, so it must not
// outlive that item. An unknown path throws instead of giving an empty picture.
const QImage& TArtBook::Find(const QString& path) const {
    for (const TArtwork& item : FItems)
        if (item.Path == path) return item.Image;
    throw std::runtime_error("no picture " + path.toStdString());
}

// Writes the items in the order they were added, with each path taken relative to root. The first
// failure throws, and files written before it stay on disk.
void TArtBook::WriteAll(const QString& root) const {
    for (const TArtwork& item : FItems) {
        const QString file = QDir(root).filePath(item.Path);
        // mkpath also succeeds when the folder already exists, so a repeated run passes here.
        if (!QDir().mkpath(QFileInfo(file).path()))
            throw std::runtime_error("cannot create the folder of " + file.toStdString());
        switch (item.Kind) {
        // The stored images may have any format; each kind is converted just before writing. BMP
        // and JPEG get RGB888, which has no alpha channel, so transparency survives only in the
        // two PNG kinds.
        case TFileKind::Bmp: SaveOrThrow(item.Image.convertToFormat(QImage::Format_RGB888), file, "BMP", -1); break;
        case TFileKind::Jpeg: SaveOrThrow(item.Image.convertToFormat(QImage::Format_RGB888), file, "JPG", 88); break;
        case TFileKind::Png: SaveOrThrow(item.Image.convertToFormat(QImage::Format_ARGB32), file, "PNG", -1); break;
        case TFileKind::Png8: SaveOrThrow(ToIndexed8(item.Image), file, "PNG", -1); break;
        }
    }
}

// Works in two passes: the first places all pictures in rows, because the sheet's height is known
// only afterwards, and the second paints them. An empty book still gives a sheet 44 pixels high:
// 14 + 0 + 16 + 14.
QImage TArtBook::ContactSheet() const {
    const int sheetWidth = 1900, gap = 14, labelHeight = 16;
    struct TPlaced {
        const TArtwork* Item;
        QRect Place;
    };
    std::vector<TPlaced> placed;
    int x = gap, y = gap, rowHeight = 0;
    for (const TArtwork& item : FItems) {
        // Pictures wider than 480 are shown at half size: 1024 by 768 takes 512 by 384, while 480
        // stays as it is.
        const double scale = item.Image.width() > 480 ? 0.5 : 1.0;
        const QSize size(static_cast<int>(item.Image.width() * scale), static_cast<int>(item.Image.height() * scale));
        // A cell is at least 90 wide, to leave a narrow picture some room for its file name.
        const int cellWidth = std::max(size.width(), 90);
        // The second condition keeps a picture too wide for the sheet from wrapping out of a row
        // that is still empty, which would only add a blank row.
        if (x + cellWidth > sheetWidth - gap && x > gap) {
            x = gap;
            y += rowHeight + labelHeight + gap;
            rowHeight = 0;
        }
        placed.push_back({&item, QRect(QPoint(x, y), size)});
        x += cellWidth + gap;
        rowHeight = std::max(rowHeight, size.height());
    }
    QImage sheet(sheetWidth, y + rowHeight + labelHeight + gap, QImage::Format_RGB32);
    sheet.fill(QColor(92, 94, 100));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setFont(Sans(10));
    for (const TPlaced& p : placed) {
        QImage shown = p.Item->Image;
        if (shown.format() == QImage::Format_Indexed8) shown = shown.convertToFormat(QImage::Format_ARGB32);
        painter.drawImage(p.Place, shown);
        painter.setPen(QColor(235, 235, 235));
        // The point is the text's baseline. For a picture 100 high at y 14, bottom() is 113 and
        // the baseline 126, inside the 16-pixel strip from 114 to 129 kept for the label.
        painter.drawText(QPoint(p.Place.left(), p.Place.bottom() + 13), QFileInfo(p.Item->Path).fileName());
    }
    return sheet;
}

// Bold is requested as well as the bold file, so that the fallback family comes out bold too when
// the file is missing.
QFont SansBold(double pixelSize) {
    return MakeFont(FontDir + "liberation/LiberationSans-Bold.ttf", "DejaVu Sans", pixelSize, true);
}
QFont Sans(double pixelSize) {
    return MakeFont(FontDir + "dejavu/DejaVuSans.ttf", "DejaVu Sans", pixelSize, false);
}
QFont NarrowBold(double pixelSize) {
    return MakeFont(FontDir + "liberation/LiberationSansNarrow-Bold.ttf", "DejaVu Sans Condensed", pixelSize, true);
}
QFont SerifBold(double pixelSize) {
    return MakeFont(FontDir + "dejavu/DejaVuSerif-Bold.ttf", "DejaVu Serif", pixelSize, true);
}

// The fill is needed even for a transparent picture, because a new QImage holds uninitialised
// memory.
QImage NewImage(int width, int height, QColor fill) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// The result always has the requested size. The source is drawn shifted by -at, so places that lie
// outside it keep the fill colour, and transparent parts of the source show the fill as well.
QImage Crop(const QImage& source, QPoint at, QSize size, QColor fill) {
    QImage image = NewImage(size.width(), size.height(), fill);
    QPainter painter(&image);
    painter.drawImage(-at, source);
    return image;
}

void Antialias(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

// Blends each channel, alpha included: t 0 gives a, t 1 gives b, and 100 towards 200 at 0.3 gives
// 130. Nothing is clamped, so t must stay between 0 and 1.
QColor Mix(QColor a, QColor b, double t) {
    auto lerp = [t](int u, int v) { return static_cast<int>(std::lround(u + (v - u) * t)); };
    return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()),
                  lerp(a.alpha(), b.alpha()));
}

QColor WithAlpha(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

// Paints from the back forwards: body gradient, glow, gloss, inner rim, outer rim. The later
// layers are partly transparent and rely on those beneath. The painter's state is restored at the
// end.
void PaintFace(QPainter& painter, const QRectF& rect, const TFaceStyle& style) {
    painter.save();
    Antialias(painter);
    // Half a pixel inwards puts the path on pixel centres, so the 1-pixel rim fills one row of
    // pixels instead of smearing over two.
    const QRectF outer = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    // At most half the shorter side, which turns the ends into half circles: a radius of 40 on a
    // 100 by 30 face becomes 15.
    const double radius = std::min(style.Radius, std::min(rect.width(), rect.height()) / 2);

    QPainterPath body;
    body.addRoundedRect(outer, radius, radius);
    QLinearGradient fill(outer.topLeft(), outer.bottomLeft());
    fill.setColorAt(0, style.Top);
    fill.setColorAt(0.5, style.Middle);
    fill.setColorAt(1, style.Bottom);
    painter.fillPath(body, fill);

    // Keeps the glow and the gloss inside the rounded corners; both are filled through shapes that
    // do not follow the body's outline.
    painter.setClipPath(body);
    if (style.Glow.alpha() > 0) {
        QRadialGradient glow(QPointF(outer.center().x(), outer.bottom() + outer.height() * 0.15),
                             std::max(outer.width() * 0.55, outer.height()));
        glow.setColorAt(0, style.Glow);
        glow.setColorAt(1, WithAlpha(style.Glow, 0));
        painter.save();
        // Squeezes the round glow vertically about the middle of the bottom edge. For an outer
        // rectangle of 200 by 40 the factor is 44 / 110 = 0.4, so the radius of 110 reaches only
        // 44 upwards. The inner maximum avoids dividing by a width near zero.
        painter.translate(outer.center().x(), outer.bottom());
        painter.scale(1.0, std::min(1.0, outer.height() * 1.1 / std::max(1.0, outer.width() * 0.55)));
        painter.translate(-outer.center().x(), -outer.bottom());
        // The squeeze applies to this rectangle too, so it is made taller first: in the 200 by 40
        // case it starts 160 above the bottom edge, which becomes 64 and still covers the 40.
        painter.fillRect(outer.adjusted(0, -outer.height() * 3, 0, outer.height()), glow);
        painter.restore();
    }
    const double inset = std::max(1.5, outer.height() * 0.05);
    QRectF glossRect(outer.left() + inset, outer.top() + inset * 0.7, outer.width() - 2 * inset,
                     outer.height() * 0.48);
    QPainterPath gloss;
    const double glossRadius = std::max(0.0, radius - inset * 0.6);
    gloss.addRoundedRect(glossRect, glossRadius, glossRadius);
    QLinearGradient shine(glossRect.topLeft(), glossRect.bottomLeft());
    shine.setColorAt(0, QColor(255, 255, 255, style.GlossAlpha));
    shine.setColorAt(1, QColor(255, 255, 255, style.GlossAlpha / 6));
    painter.fillPath(gloss, shine);
    // The rims are stroked without the clip, which would cut away the outer half of the line along
    // the body's edge.
    painter.setClipping(false);

    QPainterPath inner;
    // One pixel further in, with the radius one smaller, so that both rims run parallel around the
    // corners.
    const QRectF innerRect = outer.adjusted(1, 1, -1, -1);
    inner.addRoundedRect(innerRect, std::max(0.0, radius - 1), std::max(0.0, radius - 1));
    QLinearGradient innerRim(innerRect.topLeft(), innerRect.bottomLeft());
    innerRim.setColorAt(0, QColor(255, 255, 255, 120));
    innerRim.setColorAt(0.5, QColor(255, 255, 255, 20));
    innerRim.setColorAt(1, QColor(255, 255, 255, 70));
    painter.setPen(QPen(QBrush(innerRim), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(inner);
    painter.setPen(QPen(style.Rim, 1.0));
    painter.drawPath(body);
    painter.restore();
}

void PaintCaption(QPainter& painter, const QRectF& rect, const QStringList& lines, const QFont& font,
                  QColor text, QColor shadow, QPointF shadowOffset) {
    painter.save();
    Antialias(painter);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const double lineHeight = metrics.ascent() + metrics.descent();
    // Several lines are set closer than the font's own height: with a line height of 25 two lines
    // are 23 apart and the block is 48 high.
    const double step = lines.size() > 1 ? lineHeight * 0.92 : lineHeight;
    const double blockHeight = step * (lines.size() - 1) + lineHeight;
    // Cyrillic capitals and lower case sit between the baseline and the cap height; centring
    // that band rather than the full ascent keeps the caption optically centred.
    const double capHeight = metrics.capHeight();
    // For a single line this reduces to the centre plus half the cap height. With ascent 22,
    // descent 5 and cap height 15 it is -13.5 + 22 - 1 = 7.5 below the centre, so capitals reach
    // equally far above and below it.
    double baseline = rect.center().y() - blockHeight / 2 + metrics.ascent() -
                      (metrics.ascent() - capHeight - metrics.descent()) / 2;
    for (const QString& line : lines) {
        const double width = metrics.horizontalAdvance(line);
        const QPointF at(rect.center().x() - width / 2, baseline);
        // The shadow goes first so that the text covers it; a fully transparent shadow colour
        // switches it off.
        if (shadow.alpha() > 0) {
            painter.setPen(shadow);
            painter.drawText(at + shadowOffset, line);
        }
        painter.setPen(text);
        painter.drawText(at, line);
        baseline += step;
    }
    painter.restore();
}

void AddGrain(QImage& image, int amplitude, quint32 seed) {
    // The loop below reads rows as 32-bit QRgb values, so other formats must be converted first.
    // This replaces the caller's image and changes its format.
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // bounded excludes its limit, so amplitude 2 gives 0 to 4 and then -2 to 2. One value
            // serves all three channels, which changes the brightness without adding coloured
            // specks.
            const int d = static_cast<int>(random.bounded(2 * amplitude + 1)) - amplitude;
            const QRgb c = row[x];
            row[x] = qRgba(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255),
                           std::clamp(qBlue(c) + d, 0, 255), qAlpha(c));
        }
    }
}

// The colour has half its alpha at 45% of the radius and none at the edge, so the ellipse shows no
// outline.
void PaintGlow(QPainter& painter, QPointF centre, double radius, QColor colour) {
    QRadialGradient glow(centre, radius);
    glow.setColorAt(0, colour);
    glow.setColorAt(0.45, WithAlpha(colour, colour.alpha() / 2));
    glow.setColorAt(1, WithAlpha(colour, 0));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
}

// Centre is the top corner nearest the viewer, not the middle of the cube. The other top corners
// are l, r and b, and adding down gives the matching bottom corners.
void PaintGlassCube(QPainter& painter, const TCube& cube) {
    painter.save();
    Antialias(painter);
    const double s = cube.Size;
    // For Turn from 0 to 1 the angle runs from 0.25 to 1.32, below a quarter turn. Sine and cosine
    // stay positive, so l is always up to the left of f and r up to the right, which the fixed
    // drawing order of the faces depends on.
    const double phi = 0.25 + cube.Turn * 1.07;
    const double rise = 0.45;  // how flat the top face looks: the view is from slightly above
    const QPointF f = cube.Centre;
    const QPointF l = f + QPointF(-std::cos(phi), -rise * std::sin(phi)) * s;
    const QPointF r = f + QPointF(std::sin(phi), -rise * std::cos(phi)) * s;
    const QPointF b = l + r - f;
    const QPointF down(0, s * 0.92);

    // This path is never painted; only the centre of its bounds is used, below the middle of the
    // cube and a quarter of its size to the right.
    QPainterPath shadow;
    shadow.addEllipse(QPointF(f.x() + (r.x() + l.x() - 2 * f.x()) / 2 + s * 0.25, f.y() + down.y() + s * 0.02),
                      s * 1.0, s * 0.22);
    QRadialGradient shade(shadow.boundingRect().center(), s * 1.0);
    shade.setColorAt(0, QColor(0, 10, 30, 70));
    shade.setColorAt(1, QColor(0, 10, 30, 0));
    painter.save();
    // Moving to the centre, scaling and moving back flattens the circle and its gradient together
    // without shifting them.
    painter.translate(shadow.boundingRect().center());
    painter.scale(1.0, 0.25);
    painter.translate(-shadow.boundingRect().center());
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawEllipse(shadow.boundingRect().center(), s * 1.1, s * 1.1);
    painter.restore();

    const QColor tint = cube.Tint;
    auto face = [&](const QPolygonF& poly, QColor from, QColor to, QPointF a, QPointF z) {
        QLinearGradient g(a, z);
        g.setColorAt(0, from);
        g.setColorAt(1, to);
        painter.setPen(Qt::NoPen);
        painter.setBrush(g);
        painter.drawPolygon(poly);
    };
    // Back faces first, seen through the front ones.
    face(QPolygonF({l, b, b + down, l + down}), WithAlpha(tint.darker(130), 40), WithAlpha(tint, 20), l, b + down);
    // The left front face is lighter and thinner than the right one, which makes the light seem to
    // come from the left. The top comes last, fading from white at the front corner.
    face(QPolygonF({l, f, f + down, l + down}), WithAlpha(tint.lighter(115), 95), WithAlpha(tint.darker(140), 60), l,
         f + down);
    face(QPolygonF({f, r, r + down, f + down}), WithAlpha(tint.darker(115), 120), WithAlpha(tint.darker(170), 80),
         r, f + down);
    face(QPolygonF({f, l, b, r}), QColor(255, 255, 255, 120), WithAlpha(tint.lighter(150), 70), f, b);

    // A streak of reflected light across the right face.
    QPolygonF streak({f + (r - f) * 0.18, f + (r - f) * 0.42, f + (r - f) * 0.12 + down, f + down * 0.55});
    QLinearGradient sheen(streak.boundingRect().topLeft(), streak.boundingRect().bottomRight());
    sheen.setColorAt(0, QColor(255, 255, 255, 110));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    // The pen is still off from the last face() call, so the streak gets no outline.
    painter.setBrush(sheen);
    painter.drawPolygon(streak);

    // Without clearing the brush, the outline of the top face below would be filled with the
    // streak's gradient. The edges then go from faint to bright: those seen through the glass, the
    // outer ones, and last the top and the front edge.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 55), 1.0));
    painter.drawLine(b, b + down);
    painter.drawLine(l + down, b + down);
    painter.drawLine(r + down, b + down);
    painter.setPen(QPen(QColor(255, 255, 255, 150), 1.1));
    painter.drawLine(l, l + down);
    painter.drawLine(r, r + down);
    painter.drawLine(l + down, f + down);
    painter.drawLine(f + down, r + down);
    painter.setPen(QPen(QColor(255, 255, 255, 215), 1.3));
    painter.drawPolygon(QPolygonF({f, l, b, r}));
    painter.drawLine(f, f + down);
    PaintGlow(painter, f, s * 0.12, QColor(255, 255, 255, 150));
    painter.restore();
}

// Paints the backdrop and its light, scatters cubes over free places, draws them and adds grain.
// All random choices come from ground.Seed, and an extra draw from the generator would alter the
// cubes after it.
QImage PaintCubeGround(QSize size, const TCubeGround& ground) {
    QImage image = NewImage(size.width(), size.height());
    QPainter painter(&image);
    Antialias(painter);
    QLinearGradient base(0, 0, 0, size.height());
    base.setColorAt(0, ground.Top);
    base.setColorAt(1, ground.Bottom);
    painter.fillRect(image.rect(), base);
    PaintGlow(painter, ground.LightAt, ground.LightRadius, ground.Light);

    QRandomGenerator random(ground.Seed);
    std::vector<TCube> cubes;
    // A copy, so the areas to keep clear and the cubes already placed are tested as one list.
    std::vector<QRectF> taken = ground.KeepClear;
    for (int i = 0; i < ground.Cubes; ++i) {
        const double t = random.generateDouble();
        // Squaring t favours small cubes: between sizes 20 and 100 a t of 0.5 gives 40, not 60.
        const double sizeOf = ground.MinSize + (ground.MaxSize - ground.MinSize) * t * t;
        const double turn = random.generateDouble();
        const QColor tint = Mix(ground.Tint, QColor(255, 255, 255), random.generateDouble() * 0.3);
        // A few tries for a free place; a cube that finds none is left out.
        for (int attempt = 0; attempt < 60; ++attempt) {
            // Positions reach up to 30 pixels past the sides and 20 past the top and bottom, so
            // some cubes are cut by the edge of the picture.
            const QPointF at(random.bounded(size.width() + 60) - 30.0, random.bounded(size.height() + 40) - 20.0);
            // Encloses the glass at any turn: it reaches at most 1 size sideways, about 0.64 up
            // and 0.92 down from the front corner. The soft shadow may still spread into a
            // neighbour's place.
            const QRectF footprint(at.x() - sizeOf * 1.05, at.y() - sizeOf * 0.75, sizeOf * 2.1, sizeOf * 1.95);
            const bool free = std::none_of(taken.begin(), taken.end(),
                                           [&](const QRectF& other) { return other.intersects(footprint); });
            if (!free) continue;
            taken.push_back(footprint);
            cubes.push_back({at, sizeOf, turn, tint});
            break;
        }
    }
    // Small cubes are painted first, so the larger ones, which look nearer, lie over their
    // shadows.
    std::sort(cubes.begin(), cubes.end(), [](const TCube& a, const TCube& b) { return a.Size < b.Size; });
    for (const TCube& cube : cubes) PaintGlassCube(painter, cube);
    // The painter must be finished before AddGrain writes to the image's rows directly.
    painter.end();
    // Another seed than the cubes', so the grain does not repeat the sequence that placed them.
    AddGrain(image, 2, ground.Seed + 1);
    return image;
}

}  // namespace ortex::art
