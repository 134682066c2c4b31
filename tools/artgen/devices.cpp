// The bench's instruments (generator, level meter, multiplexer chassis) and its wiring pictures.
#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>

#include "artworks.h"

namespace ortex::art {

namespace {

// Paints the bench instruments, the module card and the two signal wires as JPEG pictures on top
// of pieces of one bench background. DrawDevices fetches that background from the art book, hands
// it to one function per picture and adds each result to the book. A picture function crops its
// piece at the picture's place on the bench, then paints in coordinates local to the crop, so the
// bench still shows around the drawing and the edges match when it is laid back at that spot. The
// small painting helpers work from a centre or a rectangle and leave the caller's pen, brush and
// clipping as they were. Within a picture the order of calls is the stacking order, later shapes
// covering earlier ones.
constexpr double Pi = 3.14159265358979323846;
const QString BenchBackName = "resources/ui/bench_back.jpg";

// A case with brushed-metal shading and rounded corners.
void PaintCase(QPainter& painter, const QRectF& rect, QColor top, QColor bottom, double radius) {
    // The helpers change pen, brush, hints or clipping between save and restore, so callers can go
    // on using their own settings after the call.
    painter.save();
    Antialias(painter);
    // The shadow goes down before the body and is shifted 3 to the right and a tenth of the height
    // down, so that only its rim shows past the case.
    PaintGlow(painter, rect.center() + QPointF(3, rect.height() * 0.1), rect.width() * 0.6, QColor(0, 10, 30, 40));
    QPainterPath body;
    body.addRoundedRect(rect, radius, radius);
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    // The outer 8% at the top and at the bottom carry the light and dark edges; between them the
    // fill runs evenly from top to bottom colour.
    fill.setColorAt(0, top.lighter(112));
    fill.setColorAt(0.08, top);
    fill.setColorAt(0.92, bottom);
    fill.setColorAt(1, bottom.darker(125));
    painter.fillPath(body, fill);
    // The clip keeps the brushed lines below, which run the full width of the rectangle, from
    // spilling over the rounded corners.
    painter.setClipPath(body);
    painter.setPen(QPen(QColor(255, 255, 255, 14), 1.0));
    for (double y = rect.top() + 2; y < rect.bottom(); y += 2) painter.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
    // Clipping has to be off before the outline: the pen is centred on the path, so a clip to that
    // same path would cut away its outer half.
    painter.setClipping(false);
    painter.setPen(QPen(QColor(255, 255, 255, 120), 1.0));
    painter.setBrush(Qt::NoBrush);
    // The highlight is inset by 1 on each side and its radius reduced by 1, which keeps its
    // corners parallel to those of the case.
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    painter.setPen(QPen(QColor(20, 24, 32, 200), 1.0));
    painter.drawPath(body);
    painter.restore();
}

// The angle is in radians and y grows downwards, so 0 points right and negative angles point up:
// -0.9 is up and to the right, -2.2 up and to the left.
void PaintKnob(QPainter& painter, QPointF centre, double radius, double angle) {
    painter.save();
    Antialias(painter);
    PaintGlow(painter, centre + QPointF(1.5, 2.5), radius * 1.35, QColor(0, 0, 0, 70));
    painter.setPen(Qt::NoPen);
    // The grip is 24 dots, 15 degrees apart. Each is centred at 0.96 of the radius and is 0.12 of
    // it in radius, so it reaches 1.08; the body painted next hides all but the outer 0.08. Leave
    // that much room around a knob.
    for (int i = 0; i < 24; ++i) {
        const double a = i * Pi / 12;
        painter.setBrush(QColor(40, 42, 48));
        painter.drawEllipse(centre + QPointF(std::cos(a), std::sin(a)) * radius * 0.96, radius * 0.12, radius * 0.12);
    }
    QRadialGradient body(centre - QPointF(radius * 0.35, radius * 0.4), radius * 1.3);
    body.setColorAt(0, QColor(120, 124, 132));
    body.setColorAt(0.6, QColor(50, 52, 58));
    body.setColorAt(1, QColor(22, 23, 27));
    painter.setBrush(body);
    painter.drawEllipse(centre, radius, radius);
    QRadialGradient cap(centre - QPointF(radius * 0.25, radius * 0.3), radius * 0.8);
    cap.setColorAt(0, QColor(235, 238, 242));
    cap.setColorAt(1, QColor(140, 144, 152));
    painter.setBrush(cap);
    painter.drawEllipse(centre, radius * 0.62, radius * 0.62);
    // The pointer is a tenth of the radius wide but at least 1.2, so small knobs keep a visible
    // mark: radius 25 gives 2.5, while radius 8 would give 0.8 and gets 1.2.
    painter.setPen(QPen(QColor(230, 60, 40), std::max(1.2, radius * 0.1), Qt::SolidLine, Qt::RoundCap));
    // The line runs from 0.2 to 0.88 of the radius, starting on the light cap, which ends at 0.62,
    // and finishing on the dark body.
    painter.drawLine(centre + QPointF(std::cos(angle), std::sin(angle)) * radius * 0.2,
                     centre + QPointF(std::cos(angle), std::sin(angle)) * radius * 0.88);
    painter.restore();
}

// The socket is three discs painted from the largest to the smallest, each leaving a ring of the
// one before it.
void PaintBnc(QPainter& painter, QPointF centre, double radius) {
    painter.save();
    Antialias(painter);
    QRadialGradient ring(centre - QPointF(radius * 0.3, radius * 0.3), radius * 1.2);
    ring.setColorAt(0, QColor(250, 250, 250));
    ring.setColorAt(1, QColor(130, 134, 140));
    painter.setPen(QPen(QColor(60, 60, 66), 0.8));
    painter.setBrush(ring);
    painter.drawEllipse(centre, radius, radius);
    painter.setBrush(QColor(30, 30, 34));
    painter.drawEllipse(centre, radius * 0.55, radius * 0.55);
    painter.setBrush(QColor(220, 180, 80));
    painter.drawEllipse(centre, radius * 0.18, radius * 0.18);
    painter.setPen(QPen(QColor(90, 92, 98), 1.2));
    // The two side lugs reach 1.25 of the radius, so a socket of radius 8 takes up 10 on each side
    // of its centre.
    painter.drawLine(centre + QPointF(-radius, -radius * 0.2), centre + QPointF(-radius * 1.25, -radius * 0.2));
    painter.drawLine(centre + QPointF(radius, radius * 0.2), centre + QPointF(radius * 1.25, radius * 0.2));
    painter.restore();
}

void PaintLed(QPainter& painter, QPointF centre, double radius, QColor colour) {
    painter.save();
    Antialias(painter);
    // The halo is three times the radius of the lamp and is painted first, so the lamp sits on it;
    // it also tints whatever was painted nearby before the call.
    PaintGlow(painter, centre, radius * 3, WithAlpha(colour, 90));
    QRadialGradient led(centre - QPointF(radius * 0.3, radius * 0.35), radius * 1.2);
    led.setColorAt(0, colour.lighter(180));
    led.setColorAt(0.5, colour);
    led.setColorAt(1, colour.darker(180));
    painter.setPen(QPen(QColor(30, 30, 30, 160), 0.6));
    painter.setBrush(led);
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
}

void PaintScrew(QPainter& painter, QPointF centre, double radius) {
    painter.save();
    Antialias(painter);
    QRadialGradient head(centre - QPointF(radius * 0.3, radius * 0.3), radius * 1.3);
    head.setColorAt(0, QColor(245, 245, 245));
    head.setColorAt(1, QColor(120, 124, 130));
    painter.setPen(QPen(QColor(70, 72, 78), 0.6));
    painter.setBrush(head);
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(QPen(QColor(70, 72, 78), 0.9));
    painter.drawLine(centre + QPointF(-radius * 0.6, radius * 0.2), centre + QPointF(radius * 0.6, -radius * 0.2));
    painter.restore();
}

// One base colour gives the shades of the whole key. They are passed by position, so a change in
// the order of TFaceStyle's fields has to be followed here.
void PaintKey(QPainter& painter, const QRectF& rect, QColor colour) {
    TFaceStyle key{colour.lighter(140), colour, colour.darker(140), colour.darker(220), QColor(0, 0, 0, 0), 110, 2};
    PaintFace(painter, rect, key);
}

void PaintSmallText(QPainter& painter, QPointF centre, const QString& text, double size, QColor colour) {
    painter.save();
    const QFont font = NarrowBold(size);
    painter.setFont(font);
    painter.setPen(colour);
    const QFontMetricsF metrics(font);
    // drawText takes the left end of the baseline, so the text is moved left by half its width and
    // down by half the height of a capital. This centres capitals and digits on the point;
    // descenders hang below. The text is neither shrunk nor wrapped, so the caller must choose a
    // size that fits.
    painter.drawText(QPointF(centre.x() - metrics.horizontalAdvance(text) / 2, centre.y() + metrics.capHeight() / 2), text);
    painter.restore();
}

// A dark recess with a bevel, for displays and screens.
void PaintBezel(QPainter& painter, const QRectF& rect, double radius) {
    painter.save();
    Antialias(painter);
    // Dark at the top and lighter at the bottom, the reverse of PaintCase, which makes the area
    // look sunken. It must be painted before the screen that goes inside it.
    QLinearGradient bevel(rect.topLeft(), rect.bottomLeft());
    bevel.setColorAt(0, QColor(20, 22, 26));
    bevel.setColorAt(1, QColor(70, 74, 82));
    painter.setPen(QPen(QColor(255, 255, 255, 110), 1.0));
    painter.setBrush(bevel);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

QImage Generator(const QImage& back) {
    QImage image = Crop(back, QPoint(368, 272), QSize(249, 97));
    QPainter painter(&image);
    Antialias(painter);
    PaintCase(painter, QRectF(1.5, 1.5, 245, 93), QColor(214, 218, 224), QColor(160, 166, 176), 7);

    PaintBezel(painter, QRectF(43.5, 11.5, 89, 34), 3);
    // The display is a plain grey field with no reading drawn in it, inset about 5 from the bezel
    // so that the bezel remains as a frame.
    painter.fillRect(QRectF(48, 16, 79, 24), QColor(100, 100, 100));
    PaintSmallText(painter, QPointF(88, 52), "ЧАСТОТА, Гц", 8, QColor(40, 44, 52));
    const QStringList ranges{"×1", "×10", "×100", "×1к"};
    // Keys are 17 wide at a step of 21, leaving gaps of 4: they start at 46.5, 67.5, 88.5 and
    // 109.5. The loop count must match the list of ranges.
    for (int i = 0; i < 4; ++i) {
        const QRectF key(46.5 + i * 21, 60.5, 17, 11);
        // The second key, ×10, is green to stand out as the selected range.
        PaintKey(painter, key, i == 1 ? QColor(70, 150, 90) : QColor(110, 116, 126));
        PaintSmallText(painter, QPointF(key.center().x(), 80), ranges[i], 7.5, QColor(40, 44, 52));
    }

    PaintSmallText(painter, QPointF(22, 12), "Г3-118", 9, QColor(30, 60, 120));
    PaintLed(painter, QPointF(22, 30), 3, QColor(60, 220, 80));
    PaintKey(painter, QRectF(10.5, 52.5, 23, 16), QColor(190, 40, 30));
    PaintSmallText(painter, QPointF(22, 78), "СЕТЬ", 7.5, QColor(40, 44, 52));

    PaintKnob(painter, QPointF(176, 46), 25, -0.9);
    PaintSmallText(painter, QPointF(176, 84), "ПЛАВНО", 7.5, QColor(40, 44, 52));
    PaintKnob(painter, QPointF(226, 24), 10, -2.2);
    PaintSmallText(painter, QPointF(226, 42), "УРОВЕНЬ", 6.5, QColor(40, 44, 52));
    PaintBnc(painter, QPointF(226, 66), 9);
    PaintSmallText(painter, QPointF(226, 85), "ВЫХОД", 6.5, QColor(40, 44, 52));
    // A light line and a dark line in neighbouring pixel columns look like a groove between the
    // display side and the controls.
    painter.setPen(QPen(QColor(255, 255, 255, 90), 1.0));
    painter.drawLine(QPointF(140.5, 8), QPointF(140.5, 89));
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1.0));
    painter.drawLine(QPointF(139.5, 8), QPointF(139.5, 89));
    return image;
}

QImage Meter(const QImage& back) {
    QImage image = Crop(back, QPoint(368, 408), QSize(281, 121));
    QPainter painter(&image);
    Antialias(painter);
    PaintCase(painter, QRectF(1.5, 1.5, 277, 117), QColor(78, 84, 96), QColor(34, 37, 44), 8);

    PaintBezel(painter, QRectF(20.5, 9.5, 152, 96), 4);
    QRectF screen(24, 13, 145, 88);
    QLinearGradient glass(screen.topLeft(), screen.bottomLeft());
    glass.setColorAt(0, QColor(14, 32, 44));
    glass.setColorAt(1, QColor(8, 20, 30));
    painter.fillRect(screen, glass);
    painter.setPen(QPen(QColor(80, 150, 170, 70), 1.0));
    // Only the inner grid lines are drawn, 7 upright and 4 level, since the edges of the screen
    // close the outer cells. The cells are 18.125 by 17.6.
    for (int i = 1; i < 8; ++i) {
        const double x = screen.left() + i * screen.width() / 8;
        painter.drawLine(QPointF(x, screen.top()), QPointF(x, screen.bottom()));
    }
    for (int i = 1; i < 5; ++i) {
        const double y = screen.top() + i * screen.height() / 5;
        painter.drawLine(QPointF(screen.left(), y), QPointF(screen.right(), y));
    }
    QPainterPath trace;
    for (double x = screen.left(); x <= screen.right(); x += 1) {
        // The wave swings 9 either side of y = 95, from 86 to 104, and repeats every 2π × 9, about
        // 57 pixels, so the screen shows roughly two and a half periods.
        const double y = screen.top() + 82 + 9 * std::sin((x - screen.left()) / 9.0);
        // The loop starts x from this very value, so the comparison is exact on the first pass and
        // the path gets a single starting point.
        if (x == screen.left()) trace.moveTo(x, y);
        else trace.lineTo(x, y);
    }
    // The screen ends at y = 101 while the wave dips to 104, so without the clip the trace would
    // run over the bezel.
    painter.setClipRect(screen);
    // The same path is stroked twice: a wide translucent pass for the glow, then a thin bright one
    // on top.
    painter.setPen(QPen(QColor(80, 255, 160, 80), 3.0));
    painter.drawPath(trace);
    painter.setPen(QPen(QColor(170, 255, 200), 1.1));
    painter.drawPath(trace);
    // The clip must be lifted here, or the keys, knobs and sockets to the right of the screen
    // would not appear.
    painter.setClipping(false);
    // This plain field hides the grid from y = 32 to 64 and stays clear of the trace, which begins
    // at 86. The labels after it are placed by the left end of their baseline, not by their centre
    // as in PaintSmallText.
    painter.fillRect(QRectF(32, 32, 81, 32), QColor(100, 100, 100));
    painter.setFont(NarrowBold(8));
    painter.setPen(QColor(240, 220, 90));
    painter.drawText(QPointF(27, 23), "CH1  ~");
    painter.setPen(QColor(150, 220, 240));
    painter.drawText(QPointF(120, 23), "дБ");
    painter.drawText(QPointF(124, 58), "УРОВЕНЬ");
    painter.drawText(QPointF(124, 70), "ТЧ");

    for (int i = 0; i < 5; ++i) PaintKey(painter, QRectF(178.5, 13.5 + i * 18, 12, 12), QColor(150, 156, 168));
    PaintKnob(painter, QPointF(214, 32), 13, -1.0);
    PaintKnob(painter, QPointF(254, 32), 13, -2.4);
    PaintSmallText(painter, QPointF(214, 53), "В/ДЕЛ", 7, QColor(210, 216, 226));
    PaintSmallText(painter, QPointF(254, 53), "ВРЕМЯ", 7, QColor(210, 216, 226));
    PaintKnob(painter, QPointF(214, 72), 8, -0.4);
    PaintKnob(painter, QPointF(254, 72), 8, -2.0);
    PaintBnc(painter, QPointF(214, 101), 8);
    PaintBnc(painter, QPointF(254, 101), 8);
    // The digits use the colours of the CH1 and дБ labels on the screen. They stand 16 left of the
    // socket centres, clear of the lugs, which reach 10.
    PaintSmallText(painter, QPointF(198, 101), "1", 7, QColor(240, 220, 90));
    PaintSmallText(painter, QPointF(238, 101), "2", 7, QColor(150, 220, 240));
    PaintSmallText(painter, QPointF(96, 112), "ЦИФРОВОЙ ОСЦИЛЛОГРАФ", 7.5, QColor(200, 206, 216));
    PaintLed(painter, QPointF(12, 110), 2.4, QColor(60, 220, 80));
    return image;
}

// One module card of the chassis: label, status lights, sockets and a pull handle.
void PaintCard(QPainter& painter, const QRectF& rect, const QString& label, QColor stripe, int sockets,
               bool processor) {
    // Vertical positions are measured from the top of the card, except for the lower screw and the
    // handle, which follow its bottom edge. A card of another height therefore needs its sockets
    // checked against the handle.
    painter.save();
    Antialias(painter);
    QLinearGradient plate(rect.topLeft(), rect.topRight());
    plate.setColorAt(0, QColor(236, 238, 242));
    plate.setColorAt(0.5, QColor(206, 210, 218));
    plate.setColorAt(1, QColor(168, 174, 184));
    painter.setPen(QPen(QColor(60, 64, 72), 0.8));
    painter.setBrush(plate);
    painter.drawRect(rect);
    const double cx = rect.center().x();
    PaintScrew(painter, QPointF(cx, rect.top() + 4), 2.2);
    PaintScrew(painter, QPointF(cx, rect.bottom() - 4), 2.2);
    painter.fillRect(QRectF(rect.left() + 2, rect.top() + 9, rect.width() - 4, 11), QColor(30, 40, 60));
    // Cards over 40 wide get a slightly larger label; those of Multiplexer are 29 wide and get
    // 8.5.
    PaintSmallText(painter, QPointF(cx, rect.top() + 14.5), label, rect.width() > 40 ? 9 : 8.5, QColor(250, 250, 250));
    painter.fillRect(QRectF(rect.left() + 2, rect.top() + 21, rect.width() - 4, 2.5), stripe);
    PaintLed(painter, QPointF(cx - 6, rect.top() + 30), 2.1, QColor(60, 220, 80));
    PaintLed(painter, QPointF(cx + 6, rect.top() + 30), 2.1, processor ? QColor(250, 190, 40) : QColor(60, 220, 80));
    // Sockets are 11 tall at a step of 15, starting 38 below the top, so the fourth spans 83 to
    // 94.
    for (int i = 0; i < sockets; ++i) {
        const QRectF socket(cx - 7, rect.top() + 38 + i * 15, 14, 11);
        painter.setPen(QPen(QColor(20, 20, 24), 0.8));
        painter.setBrush(QColor(44, 46, 52));
        painter.drawRoundedRect(socket, 1.2, 1.2);
        painter.fillRect(QRectF(socket.left() + 3, socket.top() + 2, socket.width() - 6, 3), QColor(140, 120, 70));
    }
    // The processor's display begins at the same height as the first socket, so a processor card
    // should be passed 0 sockets. Its own two ports follow at 60 and 75 below the top.
    if (processor) {
        painter.fillRect(QRectF(rect.left() + 4, rect.top() + 38, rect.width() - 8, 16), QColor(20, 60, 40));
        painter.setFont(NarrowBold(7));
        painter.setPen(QColor(120, 255, 150));
        painter.drawText(QPointF(rect.left() + 6, rect.top() + 49), "OK");
        for (int i = 0; i < 2; ++i) {
            painter.setPen(QPen(QColor(20, 20, 24), 0.8));
            painter.setBrush(QColor(44, 46, 52));
            painter.drawRoundedRect(QRectF(cx - 7, rect.top() + 60 + i * 15, 14, 11), 1.2, 1.2);
        }
    }
    // The gradient uses picture coordinates, not ones relative to the handle, so it has to be
    // built from the card's bottom edge. The handle is painted after the sockets and lies on top
    // where they meet.
    QLinearGradient handle(0, rect.bottom() - 20, 0, rect.bottom() - 9);
    handle.setColorAt(0, QColor(90, 96, 108));
    handle.setColorAt(1, QColor(40, 44, 52));
    painter.setPen(Qt::NoPen);
    painter.setBrush(handle);
    painter.drawRoundedRect(QRectF(rect.left() + 3, rect.bottom() - 20, rect.width() - 6, 10), 2, 2);
    painter.restore();
}

QImage Multiplexer(const QImage& back) {
    QImage image = Crop(back, QPoint(368, 96), QSize(393, 137));
    QPainter painter(&image);
    Antialias(painter);
    PaintGlow(painter, QPointF(200, 80), 230, QColor(0, 10, 30, 50));
    // The mounting ears are 14 wide and meet the body at 14.5 and 378.5, so the chassis fills the
    // whole 393 pixels of the crop. The body is painted after them and covers the joints.
    for (double x : {0.5, 378.5}) {
        QLinearGradient ear(x, 0, x + 14, 0);
        ear.setColorAt(0, QColor(190, 194, 202));
        ear.setColorAt(1, QColor(140, 146, 156));
        painter.setPen(QPen(QColor(50, 54, 62), 1.0));
        painter.setBrush(ear);
        painter.drawRoundedRect(QRectF(x, 4.5, 14, 128), 3, 3);
        for (double y : {18.0, 118.0}) {
            painter.setBrush(QColor(30, 32, 38));
            painter.drawRoundedRect(QRectF(x + 4, y - 4, 6, 9), 3, 3);
        }
    }
    QLinearGradient body(0, 2, 0, 135);
    body.setColorAt(0, QColor(110, 116, 128));
    body.setColorAt(1, QColor(60, 64, 74));
    painter.setPen(QPen(QColor(30, 32, 38), 1.0));
    painter.setBrush(body);
    painter.drawRect(QRectF(14.5, 1.5, 364, 134));
    // The gradient spans only y = 2 to 14. A gradient keeps its end colour beyond its last point,
    // so the upper rail is shaded while the lower one, at 124, comes out in the flat darker
    // colour.
    QLinearGradient rail(0, 2, 0, 14);
    rail.setColorAt(0, QColor(220, 224, 230));
    rail.setColorAt(1, QColor(170, 176, 186));
    painter.fillRect(QRectF(15, 2, 363, 12), rail);
    painter.fillRect(QRectF(15, 124, 363, 11), rail);
    painter.setFont(SansBold(9));
    painter.setPen(QColor(20, 50, 110));
    painter.drawText(QPointF(20, 11.5), "ОРТЕКС");
    painter.setFont(NarrowBold(8));
    painter.setPen(QColor(50, 54, 62));
    painter.drawText(QPointF(300, 11.5), "3U 84TE");
    painter.drawText(QPointF(20, 133), "ГИБКИЙ МУЛЬТИПЛЕКСОР");

    struct TCardLook {
        QString Label;
        QColor Stripe;
        int Sockets;
    };
    // The cards stand in this order from left to right, with the stripe colour and the number of
    // sockets for each.
    const TCardLook cards[] = {{"4СЛУ", QColor(220, 120, 40), 4}, {"4МБ", QColor(200, 60, 60), 4},
                               {"4АЛ", QColor(60, 150, 220), 4},  {"4ТЧ", QColor(60, 180, 90), 4},
                               {"4АК", QColor(60, 150, 220), 4},  {"4С64", QColor(160, 90, 200), 4},
                               {"4ТЕМ", QColor(60, 180, 90), 4},  {"4Е1", QColor(230, 190, 40), 4},
                               {"ЦП-91", QColor(230, 190, 40), 0}};
    // Cards are 29 wide at a step of 31. Nine of them take x from 17.5 to 296.5, where the blank
    // panel starts; the panel moves it on to 318.5 for the power supply.
    double x = 17.5;
    for (const TCardLook& card : cards) {
        // The processor look is chosen by comparing the label, so renaming that card in the table
        // means changing the text here too.
        PaintCard(painter, QRectF(x, 15.5, 29, 108), card.Label, card.Stripe, card.Sockets, card.Label == "ЦП-91");
        x += 31;
    }
    QLinearGradient blank(x, 0, x + 20, 0);
    blank.setColorAt(0, QColor(150, 156, 166));
    blank.setColorAt(1, QColor(120, 126, 136));
    painter.setPen(QPen(QColor(60, 64, 72), 0.8));
    painter.setBrush(blank);
    painter.drawRect(QRectF(x, 15.5, 20, 108));
    PaintScrew(painter, QPointF(x + 10, 19.5), 2.2);
    PaintScrew(painter, QPointF(x + 10, 119.5), 2.2);
    x += 22;

    // The power supply takes what is left up to 376.5, now 58 wide. One more card would cut that
    // to 27 and two more would make it negative, so the steps above must shrink if cards are
    // added.
    const QRectF power(x, 15.5, 376.5 - x, 108);
    QLinearGradient plate(power.topLeft(), power.topRight());
    plate.setColorAt(0, QColor(70, 76, 88));
    plate.setColorAt(1, QColor(40, 44, 52));
    // The outline pen is still the one set for the blank panel, because PaintScrew restores the
    // painter.
    painter.setBrush(plate);
    painter.drawRect(power);
    painter.fillRect(QRectF(power.left() + 2, power.top() + 9, power.width() - 4, 11), QColor(200, 40, 30));
    PaintSmallText(painter, QPointF(power.center().x(), power.top() + 14.5), "БП24-60", 9, QColor(255, 255, 255));
    PaintScrew(painter, QPointF(power.center().x(), power.top() + 4), 2.2);
    PaintScrew(painter, QPointF(power.center().x(), power.bottom() - 4), 2.2);
    PaintLed(painter, QPointF(power.left() + 14, power.top() + 32), 2.4, QColor(60, 220, 80));
    PaintLed(painter, QPointF(power.left() + 14, power.top() + 44), 2.4, QColor(60, 220, 80));
    painter.setFont(NarrowBold(7.5));
    painter.setPen(QColor(220, 224, 232));
    painter.drawText(QPointF(power.left() + 21, power.top() + 35), "=24 В");
    painter.drawText(QPointF(power.left() + 21, power.top() + 47), "=60 В");
    // Taking 25 off the width with a left offset of 12.5 keeps the switch centred whatever the
    // width of the unit.
    PaintKey(painter, QRectF(power.left() + 12.5, power.top() + 56.5, power.width() - 25, 20), QColor(30, 30, 34));
    painter.setPen(QPen(QColor(230, 230, 230), 1.2));
    painter.drawLine(QPointF(power.center().x(), power.top() + 60), QPointF(power.center().x(), power.top() + 66));
    painter.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. Starting at 120
    // degrees and sweeping 300 ends at 60, which leaves a gap of 60 degrees at the top for the
    // upright line of the power sign.
    painter.drawArc(QRectF(power.center().x() - 5, power.top() + 61, 10, 10), 120 * 16, 300 * 16);
    PaintSmallText(painter, QPointF(power.center().x(), power.top() + 86), "СЕТЬ", 7.5, QColor(220, 224, 232));
    return image;
}

// A signal line with arrowheads along it and its name in an oval.
QImage Wire(const QImage& back, QPoint at, const QString& name, bool pointsLeft, QColor cable) {
    QImage image = Crop(back, at, QSize(297, 49));
    QPainter painter(&image);
    Antialias(painter);
    const double y = 24.5;
    // The cable is built from wide to narrow: shadow 6, dark edge 5, colour 3, highlight 1.
    // Changing the order would bury the thinner strokes. Flat caps end the strokes exactly at 0
    // and 297, the edges of the picture.
    painter.setPen(QPen(QColor(0, 0, 0, 70), 6, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(0, y + 1.5), QPointF(297, y + 1.5));
    painter.setPen(QPen(cable.darker(160), 5, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(0, y), QPointF(297, y));
    painter.setPen(QPen(cable, 3, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(0, y), QPointF(297, y));
    painter.setPen(QPen(cable.lighter(150), 1, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(0, y - 1), QPointF(297, y - 1));

    // The sign mirrors the arrowhead about x. For x = 26 pointing right, the tip is at 35, the
    // notch at 24 and the tails at 20; pointing left, they are at 17, 28 and 32.
    const double direction = pointsLeft ? -1 : 1;
    // The positions leave the middle free: the nearest tips or tails reach 85 and 213 at most,
    // while the oval spans 100.5 to 196.5.
    for (double x : {26.0, 76.0, 222.0, 272.0}) {
        QPolygonF head({QPointF(x + direction * 9, y), QPointF(x - direction * 6, y - 8), QPointF(x - direction * 2, y),
                        QPointF(x - direction * 6, y + 8)});
        painter.setPen(QPen(cable.darker(180), 1.0));
        painter.setBrush(cable.lighter(115));
        painter.drawPolygon(head);
    }
    // The oval is centred on the picture at 148.5 and painted over the cable, so the line seems to
    // pass behind the name. Its size is fixed and does not follow the length of the name.
    const QRectF oval(100.5, 8.5, 96, 32);
    QLinearGradient fill(oval.topLeft(), oval.bottomLeft());
    fill.setColorAt(0, QColor(255, 255, 255));
    fill.setColorAt(1, QColor(220, 230, 242));
    painter.setPen(QPen(cable.darker(170), 1.6));
    painter.setBrush(fill);
    painter.drawEllipse(oval);
    PaintCaption(painter, oval, {name}, SansBold(13), QColor(20, 40, 90), QColor(0, 0, 0, 0));
    return image;
}

// This larger card has its own layout in fixed coordinates and does not use PaintCard, so a change
// of look there has to be repeated here.
QImage CardFourTch(const QImage& back) {
    QImage image = Crop(back, QPoint(40, 280), QSize(33, 225));
    QPainter painter(&image);
    Antialias(painter);
    const QRectF plate(2.5, 1.5, 26, 222);
    QLinearGradient metal(plate.topLeft(), plate.topRight());
    metal.setColorAt(0, QColor(238, 240, 244));
    metal.setColorAt(0.5, QColor(208, 212, 220));
    metal.setColorAt(1, QColor(166, 172, 182));
    painter.setPen(QPen(QColor(50, 54, 62), 1.0));
    painter.setBrush(metal);
    painter.drawRoundedRect(plate, 2, 2);
    const double cx = plate.center().x();
    PaintScrew(painter, QPointF(cx, 7), 2.6);
    PaintScrew(painter, QPointF(cx, 217), 2.6);
    // The sockets the transmit and receive lines plug into, level with the lines.
    for (double y : {32.0, 200.0}) {
        painter.setPen(QPen(QColor(20, 20, 24), 0.8));
        painter.setBrush(QColor(44, 46, 52));
        painter.drawRoundedRect(QRectF(cx - 7, y - 7, 14, 14), 1.5, 1.5);
        painter.fillRect(QRectF(cx - 4, y - 5, 8, 3), QColor(190, 160, 80));
        painter.fillRect(QRectF(cx + 7, y - 2, 4.5, 4), QColor(130, 136, 146));
    }
    painter.fillRect(QRectF(4, 48, 23, 13), QColor(30, 40, 60));
    PaintSmallText(painter, QPointF(cx, 54.5), "4ТЧ", 9.5, QColor(255, 255, 255));
    painter.fillRect(QRectF(4, 62, 23, 3), QColor(60, 180, 90));
    PaintLed(painter, QPointF(cx - 5, 74), 2.2, QColor(60, 220, 80));
    PaintLed(painter, QPointF(cx + 5, 74), 2.2, QColor(250, 190, 40));
    // Sockets are 12 tall at a step of 20, and each number is centred in the gap of 8 beneath its
    // socket. The last number is at y = 164.5, just above the handle at 170.
    for (int i = 0; i < 4; ++i) {
        const double y = 88 + i * 20;
        painter.setPen(QPen(QColor(20, 20, 24), 0.8));
        painter.setBrush(QColor(60, 62, 68));
        painter.drawRoundedRect(QRectF(cx - 6, y, 12, 12), 1.2, 1.2);
        PaintSmallText(painter, QPointF(cx, y + 16.5), QString::number(i + 1), 6.5, QColor(40, 44, 52));
    }
    QLinearGradient handle(0, 168, 0, 182);
    handle.setColorAt(0, QColor(90, 96, 108));
    handle.setColorAt(1, QColor(40, 44, 52));
    painter.setPen(Qt::NoPen);
    painter.setBrush(handle);
    painter.drawRoundedRect(QRectF(5, 170, 21, 12), 3, 3);
    return image;
}

}  // namespace

void DrawDevices(TArtBook& book) {
    // The background is looked up by name, so the step that puts it in the book under
    // BenchBackName has to run before this one.
    const QImage back = book.Find(BenchBackName);
    book.Add("resources/ui/generator.jpg", Generator(back), TFileKind::Jpeg);
    book.Add("resources/ui/meter.jpg", Meter(back), TFileKind::Jpeg);
    book.Add("resources/ui/mux.jpg", Multiplexer(back), TFileKind::Jpeg);
    // The arrows point left because the signal runs from the generator, whose picture starts at x
    // = 368, to the card at x = 40. The wire spans 72 to 369 and so overlaps each neighbour by one
    // column, leaving no gap.
    book.Add("resources/ui/wire_tx.jpg", Wire(back, QPoint(72, 288), "Передача", true, QColor(240, 170, 40)),
             TFileKind::Jpeg);
    book.Add("resources/ui/card_4tch.jpg", CardFourTch(back), TFileKind::Jpeg);
    // The receive wire runs the other way, from the card to the meter, at the height of the card's
    // lower socket.
    book.Add("resources/ui/wire_rx.jpg", Wire(back, QPoint(72, 456), "Прием", false, QColor(60, 170, 230)),
             TFileKind::Jpeg);
}

}  // namespace ortex::art
