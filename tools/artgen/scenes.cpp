// Window backgrounds, decorative pictures and the department logo.
#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>

#include "artworks.h"

namespace ortex::art {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Soft bands of light sweeping across a picture: a wide faint stroke under a thin bright one.
void PaintRibbons(QPainter& painter, QSize size, int count, double baseY, double spread, QColor colour,
                  quint32 seed) {
    // A QRandomGenerator with a given seed yields the same sequence at each run, so the bands keep
    // their shape from one run to the next. Adding, dropping or moving a draw in the loop shifts
    // all the numbers after it and so changes the later bands too.
    QRandomGenerator random(seed);
    painter.save();
    Antialias(painter);
    for (int i = 0; i < count; ++i) {
        // Bands step down by spread / count, starting half the spread above baseY. For the main
        // window (7 bands, baseY 470, spread 220) they start from y 360 and end near 549, one step
        // short of 580.
        const double y0 = baseY + spread * (i - count / 2.0) / count;
        const double lift = 40 + random.bounded(80);
        // The curve starts and ends 20 pixels outside the picture, so the stroke ends never show
        // at its sides.
        QPainterPath path(QPointF(-20, y0 + lift * 0.4));
        path.cubicTo(QPointF(size.width() * 0.3, y0 - lift), QPointF(size.width() * 0.6, y0 + lift),
                     QPointF(size.width() + 20, y0 - lift * 0.5));
        painter.setBrush(Qt::NoBrush);
        // The faint stroke gets a fifth of the alpha, 14 for a colour with alpha 70, and a width
        // of 26 to 49, since bounded(24) stops at 23.
        painter.setPen(QPen(WithAlpha(colour, colour.alpha() / 5), 26 + random.bounded(24), Qt::SolidLine,
                            Qt::RoundCap));
        painter.drawPath(path);
        painter.setPen(QPen(WithAlpha(colour, colour.alpha()), 1.2));
        painter.drawPath(path);
    }
    painter.restore();
}

// Out-of-focus discs of light.
void PaintBokeh(QPainter& painter, const QRectF& area, int count, QColor colour, quint32 seed) {
    QRandomGenerator random(seed);
    painter.save();
    Antialias(painter);
    for (int i = 0; i < count; ++i) {
        const QPointF at(area.left() + random.generateDouble() * area.width(),
                         area.top() + random.generateDouble() * area.height());
        const double radius = 6 + random.generateDouble() * 26;
        // Alpha runs from 8 to 29. The stop at 0.8 adds 6 more, so a disc is a little brighter
        // near its rim than in the middle, as an unfocused light looks through a lens, and then
        // falls to nothing at the edge.
        const int alpha = 8 + static_cast<int>(random.bounded(22));
        QRadialGradient disc(at, radius);
        disc.setColorAt(0, WithAlpha(colour, alpha));
        disc.setColorAt(0.8, WithAlpha(colour, alpha + 6));
        disc.setColorAt(1, WithAlpha(colour, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(disc);
        painter.drawEllipse(at, radius, radius);
    }
    painter.restore();
}

// A faint constellation of network nodes joined by thin links.
void PaintNetwork(QPainter& painter, const QRectF& area, int nodes, QColor colour, quint32 seed) {
    QRandomGenerator random(seed);
    // All points are drawn from the generator before anything is painted, because the links need
    // both their ends and must lie under the nodes.
    std::vector<QPointF> points;
    for (int i = 0; i < nodes; ++i)
        points.emplace_back(area.left() + random.generateDouble() * area.width(),
                            area.top() + random.generateDouble() * area.height());
    painter.save();
    Antialias(painter);
    painter.setPen(QPen(WithAlpha(colour, colour.alpha() / 2), 1.0));
    // Starting j at i + 1 visits each pair once; otherwise every translucent link would be stroked
    // twice and look heavier. The work grows with the square of the count: 22 nodes make 231
    // pairs.
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = i + 1; j < points.size(); ++j) {
            const QPointF d = points[i] - points[j];
            // The reach of a link follows the width of the area alone: 480 pixels wide gives links
            // shorter than about 106 pixels.
            if (std::hypot(d.x(), d.y()) < area.width() * 0.22) painter.drawLine(points[i], points[j]);
        }
    for (const QPointF& p : points) {
        PaintGlow(painter, p, 9, WithAlpha(colour, colour.alpha()));
        painter.setPen(Qt::NoPen);
        painter.setBrush(WithAlpha(QColor(255, 255, 255), 200));
        painter.drawEllipse(p, 1.6, 1.6);
    }
    painter.restore();
}

// A translucent pane of glass with a lit upper edge.
void PaintGlassPane(QPainter& painter, const QRectF& rect, double radius, int alpha) {
    painter.save();
    Antialias(painter);
    QPainterPath pane;
    pane.addRoundedRect(rect, radius, radius);
    // The gradient is set in painter coordinates from the top to the bottom of this pane. With
    // alpha 22 it goes from 36 at the upper edge to 22 at 12% of the height and 7 at the bottom.
    // The alpha passed in must stay at or below 241, as alpha + 14 has to fit the range of QColor.
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, QColor(255, 255, 255, alpha + 14));
    fill.setColorAt(0.12, QColor(255, 255, 255, alpha));
    fill.setColorAt(1, QColor(255, 255, 255, alpha / 3));
    painter.fillPath(pane, fill);
    painter.setPen(QPen(QColor(255, 255, 255, 70), 1.0));
    // drawPath fills with the painter's current brush as well as stroking, so the two outlines
    // remain mere outlines only while the caller has no brush set.
    painter.drawPath(pane);
    painter.setPen(QPen(QColor(0, 20, 40, 50), 1.0));
    // The dark copy, 1.5 pixels lower, gives the light edge some thickness.
    painter.drawPath(pane.translated(0, 1.5));
    painter.restore();
}

QImage MainBack() {
    const QSize size(797, 601);
    QImage image = NewImage(size.width(), size.height());
    QPainter painter(&image);
    Antialias(painter);
    QLinearGradient base(0, 0, size.width(), size.height());
    base.setColorAt(0, QColor(12, 40, 82));
    base.setColorAt(0.55, QColor(14, 74, 108));
    base.setColorAt(1, QColor(10, 104, 114));
    painter.fillRect(image.rect(), base);
    PaintGlow(painter, QPointF(600, 110), 430, QColor(110, 205, 230, 95));
    PaintGlow(painter, QPointF(120, 590), 320, QColor(30, 170, 170, 70));
    // Ribbons, bokeh and network take different seeds, so one layer can be redrawn with another
    // seed without disturbing the others.
    PaintRibbons(painter, size, 7, 470, 220, QColor(170, 235, 250, 70), 11);
    PaintBokeh(painter, QRectF(260, 20, 530, 560), 42, QColor(190, 240, 255), 12);
    PaintNetwork(painter, QRectF(300, 30, 480, 420), 22, QColor(150, 225, 245, 110), 13);
    // Bokeh discs are centred from x 260 on but may reach up to 32 pixels further left. The pane
    // ends at x 242, so it is painted after them and covers the parts that stray under it.
    PaintGlassPane(painter, QRectF(30, 34, 212, 392), 14, 22);

    painter.setFont(SansBold(30));
    painter.setPen(QColor(0, 20, 40, 90));
    // The dark text goes first and lies 2 pixels right and down, so the light text over it seems
    // to cast a shadow. The point given to drawText is the baseline, not the top of the letters.
    painter.drawText(QPointF(302, 562), "ОРТЕКС");
    painter.setPen(QColor(225, 245, 255, 150));
    painter.drawText(QPointF(300, 560), "ОРТЕКС");
    painter.setFont(Sans(14));
    painter.setPen(QColor(225, 245, 255, 130));
    painter.drawText(QPointF(302, 582), "гибкий мультиплексор");
    // The painter is closed before AddGrain works on the image, so the grain lands on finished
    // pixels, lettering included, with no painter still active on them.
    painter.end();
    AddGrain(image, 2, 14);
    return image;
}

QImage HelpBack() {
    const QSize size(593, 401);
    QImage image = NewImage(size.width(), size.height());
    QPainter painter(&image);
    Antialias(painter);
    QLinearGradient base(0, 0, 0, size.height());
    base.setColorAt(0, QColor(250, 252, 255));
    base.setColorAt(0.6, QColor(232, 240, 249));
    base.setColorAt(1, QColor(206, 222, 240));
    painter.fillRect(image.rect(), base);
    PaintGlow(painter, QPointF(470, 60), 260, QColor(255, 255, 255, 200));
    // Five waves fan out at both sides and draw together in between: the left ends go down from y
    // 300 to 356, while the second control point rises from 380 to 348. Widths shrink from 18 to 6
    // as alpha grows from 26 to 50. A seventh wave would get width 0, which Qt draws as a
    // one-pixel cosmetic line.
    for (int i = 0; i < 5; ++i) {
        QPainterPath wave(QPointF(-10, 300 + i * 14));
        wave.cubicTo(QPointF(160, 250 + i * 10), QPointF(380, 380 - i * 8), QPointF(610, 300 + i * 16));
        painter.setPen(QPen(QColor(90, 140, 200, 26 + i * 6), 18 - i * 3));
        painter.drawPath(wave);
        painter.setPen(QPen(QColor(255, 255, 255, 150), 1.0));
        painter.drawPath(wave);
    }
    // The gradient runs from y 82 to 150, exactly the 68 rows of the rectangle filled below. Both
    // ends have alpha 0, so the band has no visible edge; move the gradient and the rectangle
    // together.
    QLinearGradient band(0, 82, 0, 150);
    band.setColorAt(0, QColor(120, 165, 215, 0));
    band.setColorAt(0.5, QColor(120, 165, 215, 46));
    band.setColorAt(1, QColor(120, 165, 215, 0));
    painter.fillRect(QRectF(0, 82, size.width(), 68), band);
    painter.setPen(QPen(QColor(255, 255, 255, 180), 1.0));
    painter.drawLine(QPointF(10, 149), QPointF(size.width() - 10, 149));
    painter.setPen(QPen(QColor(60, 100, 150, 60), 1.0));
    // Half-pixel coordinates put the one-pixel pen on a single row or column of pixels. The frame
    // spans x 4.5 to 588.5 and y 12.5 to 396.5, leaving 4 pixels free at the left, right and
    // bottom and 12 at the top.
    painter.drawRoundedRect(QRectF(4.5, 12.5, size.width() - 9, size.height() - 17), 10, 10);
    painter.end();
    AddGrain(image, 1, 21);
    return image;
}

QImage IntroBack() {
    const QSize size(825, 569);
    QImage image = NewImage(size.width(), size.height());
    QPainter painter(&image);
    Antialias(painter);
    QLinearGradient base(0, 0, size.width() * 0.4, size.height());
    base.setColorAt(0, QColor(18, 52, 98));
    base.setColorAt(1, QColor(12, 92, 120));
    painter.fillRect(image.rect(), base);
    PaintGlow(painter, QPointF(680, 70), 380, QColor(120, 200, 240, 90));
    PaintGlow(painter, QPointF(90, 560), 260, QColor(40, 180, 190, 80));
    PaintRibbons(painter, size, 6, 520, 120, QColor(170, 235, 250, 80), 31);
    PaintBokeh(painter, QRectF(0, 0, size.width(), size.height()), 40, QColor(200, 240, 255), 32);

    QLinearGradient bar(0, 0, 0, 38);
    bar.setColorAt(0, QColor(255, 255, 255, 60));
    bar.setColorAt(0.5, QColor(255, 255, 255, 18));
    bar.setColorAt(1, QColor(0, 20, 50, 60));
    painter.fillRect(QRectF(0, 0, size.width(), 38), bar);
    painter.setPen(QPen(QColor(180, 230, 255, 120), 1.0));
    painter.drawLine(QPointF(0, 38.5), QPointF(size.width(), 38.5));
    // The pane starts at y 34, so it overlaps the last 4 rows of the top bar and the line under
    // it, and has to be painted after them. It ends at y 513, which leaves the strip below for the
    // title.
    PaintGlassPane(painter, QRectF(16, 34, 793, 479), 10, 18);

    painter.setFont(SerifBold(22));
    painter.setPen(QColor(0, 20, 40, 110));
    painter.drawText(QPointF(26, 548), "Введение");
    painter.setPen(QColor(230, 246, 255, 190));
    painter.drawText(QPointF(24, 546), "Введение");
    painter.end();
    AddGrain(image, 2, 33);
    return image;
}

// A turquoise disc of glass lying on the ground, seen at a slant.
void PaintDisc(QPainter& painter, QPointF centre, double radius) {
    painter.save();
    Antialias(painter);
    // A circle seen at a slant becomes an ellipse whose height is 0.42 of its width. The rim, the
    // rings and the offsets of the lights use the same factor, so they all seem to lie in one
    // plane. A radius of 170 gives a face of 340 by 142.8 pixels and a rim 20.4 deep.
    const double flat = 0.42;
    const double depth = radius * 0.12;
    QRectF top(centre.x() - radius, centre.y() - radius * flat, 2 * radius, 2 * radius * flat);
    PaintGlow(painter, centre + QPointF(radius * 0.2, depth + radius * 0.3), radius * 1.2, QColor(0, 20, 40, 60));
    QLinearGradient side(top.left(), 0, top.right(), 0);
    side.setColorAt(0, QColor(0, 120, 130));
    side.setColorAt(0.45, QColor(60, 210, 200));
    side.setColorAt(1, QColor(0, 100, 115));
    // The side is the face's ellipse moved down by the depth, joined to a rectangle that fills the
    // gap at the widest part. The two overlap, and a QPainterPath fills by the odd-even rule
    // unless told otherwise, so without simplified() the overlap would stay empty.
    QPainterPath edge;
    edge.addEllipse(top.translated(0, depth));
    edge.addRect(QRectF(top.left(), centre.y(), top.width(), depth));
    painter.fillPath(edge.simplified(), side);
    QRadialGradient face(centre - QPointF(radius * 0.25, radius * flat * 0.4), radius * 1.1);
    face.setColorAt(0, QColor(170, 250, 240));
    face.setColorAt(0.5, QColor(64, 214, 206));
    face.setColorAt(1, QColor(10, 150, 160));
    painter.setPen(Qt::NoPen);
    painter.setBrush(face);
    painter.drawEllipse(top);
    // Without clearing the brush, each ring below would be filled with the face gradient again.
    painter.setBrush(Qt::NoBrush);
    for (int ring = 1; ring <= 3; ++ring) {
        // The rings sit at a quarter, a half and three quarters of the radius; a fourth would fall
        // on the rim.
        const double k = ring / 4.0;
        painter.setPen(QPen(QColor(255, 255, 255, 40), 1.0));
        painter.drawEllipse(centre, radius * k, radius * flat * k);
    }
    QRadialGradient shine(centre - QPointF(radius * 0.35, radius * flat * 0.45), radius * 0.5);
    shine.setColorAt(0, QColor(255, 255, 255, 170));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shine);
    // The highlight is pushed to the upper left by unequal insets. For radius 170 they are 34 at
    // the left, 8.5 at the top, 102 at the right and about 50 at the bottom.
    painter.drawEllipse(top.adjusted(radius * 0.2, radius * 0.05, -radius * 0.6, -radius * flat * 0.7));
    painter.setPen(QPen(QColor(220, 255, 250, 200), 1.4));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(top);
    painter.restore();
}

QImage TheoryBack() {
    // The rectangles at the end follow the objects painted below and must move with them. The
    // disc, centre (850, 250) and radius 170, spans x 680 to 1020 and reaches down to y 342 with
    // its rim; the first rectangle covers x 676 to 1024 and y 110 to 346.
    TCubeGround ground{QColor(160, 176, 198), QColor(96, 114, 142), QColor(235, 245, 255, 110), QPointF(330, 160),
                       520, 26, 22, 70, QColor(150, 200, 225), 41,
                       // the disc with the cube on it, and the large cube in front
                       {QRectF(676, 110, 348, 236), QRectF(786, 490, 190, 240)}};
    QImage image = PaintCubeGround(QSize(1024, 768), ground);
    QPainter painter(&image);
    // The disc comes before the cubes, so that the second cube appears to stand on it.
    PaintDisc(painter, QPointF(850, 250), 170);
    TCube front{QPointF(880, 560), 86, 0.55, QColor(160, 215, 235)};
    PaintGlassCube(painter, front);
    TCube second{QPointF(770, 170), 54, 0.3, QColor(170, 220, 240)};
    PaintGlassCube(painter, second);
    return image;
}

QImage BenchBack() {
    // The rectangles are in pixels of this 801 by 545 picture and repeat the layout of what is
    // placed over it, so a change in that layout has to be repeated here. They may overlap: the
    // wiring runs to x 375, the instruments begin at 362.
    TCubeGround ground{QColor(74, 92, 124), QColor(150, 166, 190), QColor(220, 236, 255, 90), QPointF(560, 140),
                       420, 24, 20, 64, QColor(150, 195, 225), 51,
                       // the three instruments and the wiring drawn over this ground, the instruction
                       // line and the step controls with their marks, which stay easy to read
                       {QRectF(362, 90, 405, 149), QRectF(362, 266, 261, 109), QRectF(362, 402, 293, 133),
                        QRectF(34, 274, 341, 237), QRectF(26, 10, 560, 34), QRectF(10, 74, 215, 200)}};
    return PaintCubeGround(QSize(801, 545), ground);
}

QImage TaskCubes() {
    // Nothing is listed in the last field here, unlike in the other two grounds.
    TCubeGround ground{QColor(214, 232, 248), QColor(160, 194, 228), QColor(255, 255, 255, 160), QPointF(620, 30),
                       260, 14, 14, 44, QColor(150, 200, 235), 61, {}};
    return PaintCubeGround(QSize(801, 121), ground);
}

// A glass globe standing over calm water, with its reflection.
QImage Globe() {
    const QSize size(425, 241);
    const double horizon = 186;
    QImage image = NewImage(size.width(), size.height());
    QPainter painter(&image);
    Antialias(painter);
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor(226, 240, 252));
    sky.setColorAt(1, QColor(196, 222, 242));
    painter.fillRect(QRectF(0, 0, size.width(), horizon), sky);
    QLinearGradient water(0, horizon, 0, size.height());
    water.setColorAt(0, QColor(140, 186, 220));
    water.setColorAt(1, QColor(70, 124, 176));
    painter.fillRect(QRectF(0, horizon, size.width(), size.height() - horizon), water);
    PaintGlow(painter, QPointF(360, 40), 200, QColor(255, 255, 255, 170));

    const QPointF centre(312, 104);
    const double radius = 74;
    // The same drawing serves for the reflection and for the globe itself, so the two cannot drift
    // apart. alphaScale is a percentage applied to the alphas in integer arithmetic: at 35, an
    // alpha of 150 becomes 52. The pen and brush of the painter are left changed.
    auto paintSphere = [&](QPainter& p, int alphaScale) {
        auto a = [alphaScale](int alpha) { return alpha * alphaScale / 100; };
        QRadialGradient glass(centre + QPointF(-radius * 0.3, -radius * 0.35), radius * 1.25);
        glass.setColorAt(0, QColor(255, 255, 255, a(70)));
        glass.setColorAt(0.6, QColor(120, 200, 235, a(70)));
        glass.setColorAt(1, QColor(20, 110, 170, a(150)));
        p.setPen(Qt::NoPen);
        p.setBrush(glass);
        p.drawEllipse(centre, radius, radius);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, a(110)), 1.0));
        // Meridians are ellipses of full height whose half-width is the radius times the sine of
        // 30, 60, 90, 120 and 150 degrees: 37, 64, 74, 64 and 37 pixels.
        for (int i = 1; i < 6; ++i) p.drawEllipse(centre, radius * std::sin(i * Pi / 6), radius);
        for (int i = -2; i <= 2; ++i) {
            // Parallels lie at 0, 30 and 60 degrees of latitude. At 60 degrees the ellipse is 64
            // pixels from the centre and has a half-width of 37, so its ends touch the outline.
            const double y = centre.y() + radius * std::sin(i * Pi / 6);
            const double half = radius * std::cos(i * Pi / 6);
            p.drawEllipse(QPointF(centre.x(), y), half, half * 0.18);
        }
        QPainterPath land;
        land.moveTo(centre + QPointF(-40, -30));
        land.cubicTo(centre + QPointF(-10, -52), centre + QPointF(20, -36), centre + QPointF(8, -12));
        land.cubicTo(centre + QPointF(0, 6), centre + QPointF(28, 12), centre + QPointF(14, 34));
        land.cubicTo(centre + QPointF(0, 50), centre + QPointF(-30, 20), centre + QPointF(-24, 0));
        land.cubicTo(centre + QPointF(-40, -8), centre + QPointF(-56, -16), centre + QPointF(-40, -30));
        p.fillPath(land, QColor(70, 160, 150, a(80)));
        QRadialGradient shine(centre + QPointF(-radius * 0.38, -radius * 0.45), radius * 0.45);
        shine.setColorAt(0, QColor(255, 255, 255, a(230)));
        shine.setColorAt(1, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(shine);
        p.drawEllipse(centre + QPointF(-radius * 0.38, -radius * 0.45), radius * 0.45, radius * 0.32);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, a(210)), 1.6));
        p.drawEllipse(centre, radius, radius);
        p.setPen(QPen(QColor(20, 80, 130, a(120)), 1.0));
        p.drawEllipse(centre, radius + 1, radius + 1);
    };
    PaintGlow(painter, QPointF(centre.x(), horizon), radius * 1.1, QColor(20, 60, 100, 60));
    painter.save();
    // Together these two calls map y to 372 - y, a mirror at the horizon. The globe's lowest
    // point, 178, lands at 194, and its top falls below the picture, so only part of the
    // reflection is seen.
    painter.translate(0, 2 * horizon);
    painter.scale(1, -1);
    // The clip is given in mirrored coordinates: 0 to 186 here means 186 to 372 on the picture,
    // which keeps the reflection on the water.
    painter.setClipRect(QRectF(0, 0, size.width(), horizon));
    paintSphere(painter, 35);
    painter.restore();
    // Ripples are drawn after the reflection so that they break it up. Heights run from 189 to
    // 244, and those below the last row are simply cut off. The draws go in the order y, x, width,
    // alpha; another order gives another picture.
    QRandomGenerator random(71);
    for (int i = 0; i < 40; ++i) {
        const double y = horizon + 3 + random.generateDouble() * (size.height() - horizon);
        const double x = random.generateDouble() * size.width();
        const double w = 20 + random.generateDouble() * 70;
        painter.setPen(QPen(QColor(255, 255, 255, 40 + static_cast<int>(random.bounded(50))), 1.0));
        painter.drawLine(QPointF(x, y), QPointF(x + w, y));
    }
    paintSphere(painter, 100);
    painter.end();
    AddGrain(image, 2, 72);
    return image;
}

// The background of the test result dialog: a wire-frame globe, a clock face and stock quotes.
QImage ResultBack() {
    const QSize size(640, 445);
    QImage image = NewImage(size.width(), size.height());
    QPainter painter(&image);
    Antialias(painter);
    QLinearGradient base(0, 0, size.width() * 0.5, size.height());
    base.setColorAt(0, QColor(8, 76, 96));
    base.setColorAt(0.5, QColor(10, 54, 92));
    base.setColorAt(1, QColor(6, 30, 66));
    painter.fillRect(image.rect(), base);
    PaintGlow(painter, QPointF(322, 104), 260, QColor(60, 200, 210, 90));

    painter.setPen(QPen(QColor(120, 220, 230, 26), 1.0));
    // The added half pixel keeps each grid line on one column or row instead of smearing it over
    // two.
    for (int x = 0; x < size.width(); x += 24) painter.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, size.height()));
    for (int y = 0; y < size.height(); y += 24) painter.drawLine(QPointF(0, y + 0.5), QPointF(size.width(), y + 0.5));

    // The dialog shows only the top-left 441 x 227 pixels: the globe and the clock stay inside.
    const QPointF globe(322, 104);
    const double radius = 84;
    PaintGlow(painter, globe, radius * 1.3, QColor(80, 220, 230, 60));
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < 7; ++i) {
        // From i = 4 on the cosine is negative, and abs turns it back into a usable half-width.
        // The first ellipse, i = 0, is the full outline.
        const double w = radius * std::abs(std::cos(i * Pi / 7));
        painter.setPen(QPen(QColor(140, 235, 240, 130), 1.1));
        painter.drawEllipse(globe, w, radius);
    }
    // Seen level from the side, parallels are straight lines. Steps of 22.5 degrees put them up to
    // 78 pixels from the centre; i = 4 would be the pole, where the line has no length.
    for (int i = -3; i <= 3; ++i) {
        const double y = globe.y() + radius * std::sin(i * Pi / 8);
        const double half = radius * std::cos(i * Pi / 8);
        painter.drawLine(QPointF(globe.x() - half, y), QPointF(globe.x() + half, y));
    }
    painter.setPen(QPen(QColor(190, 250, 255, 200), 1.6));
    painter.drawEllipse(globe, radius, radius);
    painter.setPen(QPen(QColor(190, 250, 255, 90), 1.0));
    // The ring reaches 99 pixels to each side, to x 421, and so also stays within the 441 pixels
    // shown.
    painter.drawEllipse(globe, radius * 1.18, radius * 0.34);

    // The clock leans on the globe's lower right, clear of the band of quotes beneath.
    const QPointF clock(386, 152);
    const double face = 29;
    QRadialGradient dial(clock - QPointF(10, 10), face * 1.3);
    dial.setColorAt(0, QColor(220, 250, 250, 200));
    dial.setColorAt(1, QColor(60, 150, 170, 170));
    painter.setPen(QPen(QColor(230, 255, 255, 220), 2.0));
    painter.setBrush(dial);
    painter.drawEllipse(clock, face, face);
    painter.setPen(QPen(QColor(10, 60, 80, 220), 1.4));
    for (int i = 0; i < 12; ++i) {
        // Angles on the clock run clockwise from twelve: y grows downwards, so (sin a, -cos a)
        // points up for 0 and to the right for i = 3. Every third mark starts nearer the centre
        // and is longer.
        const double a = i * Pi / 6;
        const double inner = i % 3 == 0 ? face * 0.72 : face * 0.82;
        painter.drawLine(clock + QPointF(std::sin(a), -std::cos(a)) * inner,
                         clock + QPointF(std::sin(a), -std::cos(a)) * face * 0.92);
    }
    painter.setPen(QPen(QColor(10, 50, 70), 2.4, Qt::SolidLine, Qt::RoundCap));
    // The hand angles are in radians. 2.0 is about 115 degrees, or 3.8 hours, and 5.4 on the
    // longer hand is about 52 minutes, so the two agree on roughly ten minutes to four.
    painter.drawLine(clock, clock + QPointF(std::sin(2.0), -std::cos(2.0)) * face * 0.5);
    painter.setPen(QPen(QColor(10, 50, 70), 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(clock, clock + QPointF(std::sin(5.4), -std::cos(5.4)) * face * 0.75);
    painter.setPen(QPen(QColor(200, 30, 30), 1.0));
    painter.drawLine(clock, clock + QPointF(std::sin(3.6), -std::cos(3.6)) * face * 0.8);

    QRandomGenerator random(81);
    QPainterPath chart(QPointF(0, 300));
    double level = 300;
    for (int x = 8; x <= size.width(); x += 8) {
        // A step lies between -6.6 and +7.4 pixels and averages +0.42, so the line tends to sink
        // over its 80 steps. The limits keep it under the globe and above the lower band at y 392.
        // They are written as doubles because std::clamp needs all three arguments of one type.
        level = std::clamp(level + (random.generateDouble() - 0.47) * 14, 250.0, 360.0);
        chart.lineTo(x, level);
    }
    // The clock's dial is still the current brush, and drawPath would fill the open chart with it.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(120, 240, 200, 150), 1.4));
    painter.drawPath(chart);

    const QStringList quotes{"ОРТЕКС 124,50 +1,2%", "E1 2048 +0,8%", "ТЧ 3,1 -0,3%",  "ОЦК 64,00 +2,1%",
                             "ЦП-91 98,10 +0,4%", "4ТЧ 36,25 -0,1%", "БП24 60,00 +0,6%"};
    for (int band = 0; band < 2; ++band) {
        // The first band runs along the top of the part the dialog shows, above its texts.
        const double top = band == 0 ? 6 : 392;
        painter.fillRect(QRectF(0, top, size.width(), 26), QColor(0, 20, 40, 120));
        painter.setPen(QPen(QColor(120, 230, 240, 120), 1.0));
        painter.drawLine(QPointF(0, top + 0.5), QPointF(size.width(), top + 0.5));
        painter.drawLine(QPointF(0, top + 25.5), QPointF(size.width(), top + 25.5));
        painter.setFont(SansBold(12));
        // The lower band begins outside the picture, so its first quote is cut by the left edge
        // like running text; the upper one starts with a whole quote.
        double x = band == 0 ? 6 : -60;
        // The dialog shows the first band up to x 441: only quotes that end well inside it.
        const double bandEnd = band == 0 ? 441 - 6 : size.width() + 1000;
        for (int i = 0; x < size.width(); ++i) {
            // The lower band starts from the fourth quote, so the two bands do not show the same
            // run; the remainder wraps round the list.
            const QString quote = quotes[(i + band * 3) % quotes.size()];
            if (x + QFontMetricsF(painter.font()).horizontalAdvance(quote) > bandEnd) break;
            // The colour depends on finding a plus, not on the lack of a minus, because a name
            // such as ЦП-91 has a hyphen of its own. A quote without a plus is painted as falling.
            const bool up = quote.contains('+');
            painter.setPen(up ? QColor(140, 240, 170, 200) : QColor(250, 150, 130, 200));
            painter.drawText(QPointF(x, top + 18), quote);
            x += QFontMetricsF(painter.font()).horizontalAdvance(quote) + 26;
        }
    }
    painter.end();
    AddGrain(image, 2, 82);
    return image;
}

// The department's emblem (a mast sending waves round a globe) and its name.
QImage Logo() {
    // No background is painted here, so what surrounds the emblem and the lettering is whatever
    // NewImage starts with.
    QImage image = NewImage(209, 73);
    QPainter painter(&image);
    Antialias(painter);
    const QPointF centre(37, 36.5);
    const double radius = 31;
    QRadialGradient disc(centre - QPointF(9, 11), radius * 1.3);
    disc.setColorAt(0, QColor(90, 160, 230));
    disc.setColorAt(1, QColor(10, 50, 120));
    painter.setPen(QPen(QColor(200, 160, 40), 2.4));
    painter.setBrush(disc);
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius * 0.55, radius - 3);
    painter.drawLine(centre - QPointF(radius - 3, 0), centre + QPointF(radius - 3, 0));
    painter.drawEllipse(centre, radius - 3, radius - 3);

    painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF tip = centre + QPointF(0, -14);
    painter.drawLine(tip, centre + QPointF(-9, 20));
    painter.drawLine(tip, centre + QPointF(9, 20));
    painter.setPen(QPen(Qt::white, 1.4));
    // The crossbars are sized to meet the legs, which spread 9 pixels over a height of 34. At 6
    // below the centre, 20 under the tip, a leg is 5.3 pixels out; at 2 above it, 3.2.
    painter.drawLine(centre + QPointF(-5, 6), centre + QPointF(5, 6));
    painter.drawLine(centre + QPointF(-3, -2), centre + QPointF(3, -2));
    painter.setBrush(Qt::white);
    painter.drawEllipse(tip, 2.4, 2.4);
    painter.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 2; ++i) {
        const double r = 6.0 * i;
        painter.setPen(QPen(QColor(255, 230, 120), 1.8, Qt::SolidLine, Qt::RoundCap));
        // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. This arc
        // covers 30 to 90 degrees and the next 90 to 150, so together they form one wave centred
        // over the tip.
        painter.drawArc(QRectF(tip.x() - r, tip.y() - r, 2 * r, 2 * r), 30 * 16, 60 * 16);
        painter.drawArc(QRectF(tip.x() - r, tip.y() - r, 2 * r, 2 * r), 90 * 16, 60 * 16);
    }
    QRadialGradient shine(centre - QPointF(10, 16), 20);
    shine.setColorAt(0, QColor(255, 255, 255, 110));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shine);
    painter.drawEllipse(centre - QPointF(10, 16), 20, 12);

    painter.setFont(SerifBold(19));
    painter.setPen(QColor(16, 48, 110));
    painter.drawText(QPointF(76, 32), "Кафедра");
    QLinearGradient rule(76, 0, 206, 0);
    rule.setColorAt(0, QColor(200, 160, 40));
    rule.setColorAt(1, QColor(200, 160, 40, 0));
    painter.fillRect(QRectF(76, 38, 130, 2), rule);
    // The department's name is long: take the largest size that leaves a margin at the right.
    const QString name = "телекоммуникаций";
    // The name has 209 - 76 - 5 = 128 pixels. The size drops by halves, which a double holds
    // exactly, until the text fits or reaches 8; at 8 it is drawn even if still too wide.
    double nameSize = 13.5;
    while (nameSize > 8 && QFontMetricsF(SansBold(nameSize)).horizontalAdvance(name) > 209 - 76 - 5) nameSize -= 0.5;
    painter.setFont(SansBold(nameSize));
    painter.setPen(QColor(16, 48, 110));
    painter.drawText(QPointF(76, 56), name);
    return image;
}

}  // namespace

// Every path starts with resources/ui/, the prefix by which the generator's main program picks
// pictures for the resource list. The pictures are only collected in the book here; they are
// written later, when main calls WriteAll.
void DrawScenes(TArtBook& book) {
    book.Add("resources/ui/main_back.jpg", MainBack(), TFileKind::Jpeg);
    book.Add("resources/ui/help_back.jpg", HelpBack(), TFileKind::Jpeg);
    book.Add("resources/ui/logo.jpg", Logo(), TFileKind::Jpeg);
    book.Add("resources/ui/intro_back.jpg", IntroBack(), TFileKind::Jpeg);
    book.Add("resources/ui/theory_back.jpg", TheoryBack(), TFileKind::Jpeg);
    book.Add("resources/ui/result_back.jpg", ResultBack(), TFileKind::Jpeg);
    book.Add("resources/ui/bench_back.jpg", BenchBack(), TFileKind::Jpeg);
    book.Add("resources/ui/task_cubes.jpg", TaskCubes(), TFileKind::Jpeg);
    book.Add("resources/ui/globe.jpg", Globe(), TFileKind::Jpeg);
}

}  // namespace ortex::art
