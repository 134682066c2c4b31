// The course figures: the theory pages' diagrams of the multiplexer and its connection types, and
// the two loopback diagrams of the bench.
#include <QLinearGradient>
#include <algorithm>
#include <cmath>

#include "artworks.h"

namespace ortex::art {

namespace {

// One palette serves every figure: Ink for text and default outlines, LinkBlue for E1 links and
// node headings, and the four fills to tell kinds of boxes apart. Title repeats the LinkBlue
// components as literals with varying alpha, so a new blue has to be entered there too.
const QColor Ink(24, 40, 76);
const QColor LinkBlue(20, 90, 190);
const QColor NodeFill(226, 236, 250);
const QColor ModuleFill(255, 244, 214);
const QColor CpuFill(222, 244, 222);
const QColor DeviceFill(240, 240, 246);

// Blank canvas with a thin frame, the first step of each figure. The half-pixel inset makes the
// one-pixel pen cover exactly the outermost pixels: on a 721-wide sheet the right edge lies at
// 720.5 and the stroke fills 720 to 721. Drawn from 0 to the full width, half of the stroke would
// fall off the image.
QImage Sheet(QSize size) {
    QImage image = NewImage(size.width(), size.height(), QColor(252, 253, 255));
    QPainter painter(&image);
    Antialias(painter);
    painter.setPen(QPen(QColor(180, 192, 212), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
    return image;
}

// Heading with a fading rule beneath it, both placed from the text size. With the defaults the
// text band is 27.2 high and starts at 8, so the rule lies at 36.2, above the drawings that begin
// at 52. The small loopback sheets pass 13 and 4, which raises the rule to 25.8.
void Title(QPainter& painter, double width, const QString& text, double size = 17, double y = 8) {
    PaintCaption(painter, QRectF(0, y, width, size * 1.6), {text}, SansBold(size), Ink, QColor(0, 0, 0, 0));
    painter.save();
    // The gradient spans the same 15 to 85 percent of the width as the filled strip below; the two
    // ranges must stay equal for the strip to fade out exactly at its ends.
    QLinearGradient rule(width * 0.15, 0, width * 0.85, 0);
    rule.setColorAt(0, QColor(20, 90, 190, 0));
    rule.setColorAt(0.5, QColor(20, 90, 190, 160));
    rule.setColorAt(1, QColor(20, 90, 190, 0));
    painter.fillRect(QRectF(width * 0.15, y + size * 1.6 + 1, width * 0.7, 1.5), rule);
    painter.restore();
}

// The caption band is measured from the bottom edge, so on a 401-high sheet it covers 373 to 395.
// Drawings and notes have to end above 373 to stay clear of it.
void Figure(QPainter& painter, QSize size, const QString& text) {
    PaintCaption(painter, QRectF(0, size.height() - 28, size.width(), 22), {text}, Sans(13),
                 QColor(60, 70, 96), QColor(0, 0, 0, 0));
}

// A box with a soft shadow, a gradient fill and centred lines of text.
void Box(QPainter& painter, const QRectF& rect, QColor fill, const QStringList& lines, double textSize = 13,
         QColor border = Ink) {
    painter.save();
    Antialias(painter);
    // The shadow goes down first, without an outline and shifted right and down, so that the box
    // painted over it leaves just a rim showing at two sides.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 20, 60, 28));
    painter.drawRoundedRect(rect.translated(2.5, 3), 5, 5);
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    g.setColorAt(0, fill.lighter(106));
    g.setColorAt(1, fill.darker(106));
    painter.setPen(QPen(border, 1.3));
    painter.setBrush(g);
    painter.drawRoundedRect(rect, 5, 5);
    if (!lines.isEmpty()) {
        // Long names in narrow boxes ("4АК/8АК") step down in size until they fit inside the border.
        QFont font = SansBold(textSize);
        // Tries sizes in half steps until the widest line leaves 8 units of the box width free.
        // The last size tried is 8.5, and it is kept even if the text is still too wide. Only
        // width is measured, so the number of lines has to suit the box height. A 52-wide module
        // box, as in the connection types figure, gives its name 44 units.
        for (double size = textSize; size > 8; size -= 0.5) {
            font = SansBold(size);
            const QFontMetricsF metrics(font);
            double widest = 0;
            for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
            if (widest <= rect.width() - 8) break;
        }
        PaintCaption(painter, rect, lines, font, Ink, QColor(0, 0, 0, 0));
    }
    painter.restore();
}

// Places text by its centre point instead of a baseline: the rectangle extends 200 to either side
// and one text size above and below. Its width is just room for the text, so a label near the
// sheet edge can have a rectangle that reaches past the sheet.
void Label(QPainter& painter, QPointF centre, const QString& text, double size = 12, QColor colour = Ink,
           bool bold = false) {
    PaintCaption(painter, QRectF(centre.x() - 200, centre.y() - size, 400, 2 * size), {text},
                 bold ? SansBold(size) : Sans(size), colour, QColor(0, 0, 0, 0));
}

// A filled triangle whose point is exactly at tip; from gives only the direction, and its distance
// does not matter. For tip (100, 50), from (80, 50) and size 8, the two back corners are (92,
// 53.6) and (92, 46.4).
void Arrowhead(QPainter& painter, QPointF tip, QPointF from, QColor colour, double size = 8) {
    const QPointF d = tip - from;
    const double length = std::hypot(d.x(), d.y());
    // Coinciding points have no direction, and the division below would produce invalid
    // coordinates.
    if (length == 0) return;
    // u is the unit vector along the arrow and n the same vector turned by a right angle, which
    // spreads the two back corners.
    const QPointF u = d / length, n(-u.y(), u.x());
    painter.save();
    Antialias(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(QPolygonF({tip, tip - u * size + n * size * 0.45, tip - u * size - n * size * 0.45}));
    painter.restore();
}

// Straight connection with an optional head at either end. The flat cap stops the stroke exactly
// at a and b, so it meets box edges without running into them. The style affects the stroke alone:
// on a dashed line the heads are still solid.
void Line(QPainter& painter, QPointF a, QPointF b, QColor colour = Ink, double width = 1.6,
          bool arrowA = false, bool arrowB = false, Qt::PenStyle style = Qt::SolidLine) {
    painter.save();
    Antialias(painter);
    painter.setPen(QPen(colour, width, style, Qt::FlatCap));
    painter.drawLine(a, b);
    painter.restore();
    if (arrowA) Arrowhead(painter, a, b, colour);
    if (arrowB) Arrowhead(painter, b, a, colour);
}

// The digital group link between two multiplexers: a doubled thick line with its name above.
void E1Link(QPainter& painter, QPointF a, QPointF b, const QString& name = "E1 (2048 кбит/с)") {
    painter.save();
    Antialias(painter);
    // The doubled look comes from two strokes on the same path: 5 wide in blue, then 1.4 wide in
    // white, which leaves a blue strip of 1.8 on each side. Reversing the order would hide the
    // white one.
    painter.setPen(QPen(LinkBlue, 5, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(a, b);
    painter.setPen(QPen(QColor(255, 255, 255), 1.4, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(a, b);
    painter.restore();
    Label(painter, (a + b) / 2 - QPointF(0, 14), name, 12, LinkBlue, true);
}

// Where a multiplexer box puts its modules, top to bottom.
QList<QRectF> ModuleRects(const QRectF& rect, qsizetype count) {
    QList<QRectF> rects;
    // 26 units at the top are kept for the heading, modules are 6 apart, and the last one ends 10
    // above the bottom. For height 150 and three modules the step is 40: tops at 26, 66 and 106,
    // each 34 high. The lower limit of 1 avoids dividing by zero for an empty list.
    const double step = (rect.height() - 30) / std::max<qsizetype>(1, count);
    for (int i = 0; i < count; ++i)
        rects << QRectF(rect.left() + 10, rect.top() + 26 + i * step, rect.width() - 20, step - 6);
    return rects;
}

// A multiplexer drawn as a box headed "ОРТЕКС" holding its modules, top to bottom. A chained
// node shows the signal path between consecutive modules: the channel modules reach the
// switching field of ЦП-91, and ЦП-91 the line module 4Е1, which alone carries the E1 streams.
void Node(QPainter& painter, const QRectF& rect, const QStringList& modules, const QString& name = "ОРТЕКС",
          bool chained = false, bool busOnLeft = false) {
    // The box is drawn without text because Box would put it in the middle, across the modules;
    // the heading is painted separately in the strip that ModuleRects leaves free.
    Box(painter, rect, NodeFill, {});
    PaintCaption(painter, QRectF(rect.left(), rect.top() + 2, rect.width(), 20), {name}, SansBold(13),
                 LinkBlue, QColor(0, 0, 0, 0));
    const QList<QRectF> rects = ModuleRects(rect, modules.size());
    for (int i = 0; i < modules.size(); ++i) {
        // The colour is chosen from the start of the module's name, so a renamed processor or line
        // module would take the colour of a channel module unless these prefixes change as well.
        const bool processor = modules[i].startsWith("ЦП") || modules[i].startsWith("4Е1");
        Box(painter, rects[i], processor ? CpuFill : ModuleFill, {modules[i]}, 12);
    }
    if (!chained) return;
    const int cpu = static_cast<int>(modules.indexOf("ЦП-91"));
    // Covers two cases at once: indexOf gives -1 when the list has no ЦП-91, and 0 when nothing
    // stands above it. Either way there is no channel module to connect.
    if (cpu < 1) return;
    // ЦП-91 and 4Е1 touch; each channel module reaches ЦП-91 on its own, past the others in the
    // margin of the box when there are several.
    for (int i = cpu + 1; i < modules.size(); ++i) {
        const double x = rects[i].right() - 10;
        Line(painter, QPointF(x, rects[i - 1].bottom()), QPointF(x, rects[i].top()), Ink, 1.4, true, true);
    }
    // A single channel module lies directly above ЦП-91, so a short two-way arrow across the gap
    // is enough and no bus is drawn.
    if (cpu == 1) {
        const double x = rects[1].right() - 10;
        Line(painter, QPointF(x, rects[0].bottom()), QPointF(x, rects[1].top()), Ink, 1.4, true, true);
        return;
    }
    // The bus runs on the side away from the equipment wired to the node.
    const double bus = busOnLeft ? rect.left() + 5 : rect.right() - 5;
    const auto edge = [busOnLeft](const QRectF& module) {
        return busOnLeft ? module.left() : module.right();
    };
    for (int i = 0; i < cpu; ++i)
        Line(painter, QPointF(edge(rects[i]), rects[i].center().y()), QPointF(bus, rects[i].center().y()),
             Ink, 1.4);
    // The vertical run joins the stubs drawn above, from the centre of the first module down to
    // that of ЦП-91. The last stub then turns into ЦП-91 and is the only part with an arrowhead.
    Line(painter, QPointF(bus, rects[0].center().y()), QPointF(bus, rects[cpu].center().y()), Ink, 1.4);
    Line(painter, QPointF(bus, rects[cpu].center().y()), QPointF(edge(rects[cpu]), rects[cpu].center().y()),
         Ink, 1.4, false, true);
}

// A telephone set: a base with a dial and the handset resting on it.
void Phone(QPainter& painter, QPointF centre, double scale = 1.0, const QString& label = {}) {
    painter.save();
    Antialias(painter);
    // Translation has to come before scaling; the other way round, the centre itself would be
    // multiplied by the scale and the phone would move.
    painter.translate(centre);
    painter.scale(scale, scale);
    QPainterPath base;
    base.moveTo(-16, 12);
    base.lineTo(-11, -3);
    base.lineTo(11, -3);
    base.lineTo(16, 12);
    base.closeSubpath();
    painter.setPen(QPen(Ink, 1.3));
    painter.setBrush(QColor(70, 80, 100));
    painter.drawPath(base);
    painter.setBrush(QColor(230, 234, 242));
    painter.drawEllipse(QPointF(0, 5), 5, 5);
    QPainterPath handset;
    handset.moveTo(-19, -6);
    handset.cubicTo(-19, -14, -10, -13, -10, -9);
    handset.lineTo(10, -9);
    handset.cubicTo(10, -13, 19, -14, 19, -6);
    handset.lineTo(12, -5);
    handset.lineTo(11, -7);
    handset.lineTo(-11, -7);
    handset.lineTo(-12, -5);
    handset.closeSubpath();
    painter.setBrush(QColor(40, 48, 66));
    painter.drawPath(handset);
    // The transform is dropped before the label is drawn, so the text keeps its size at any scale;
    // the label's distance is scaled by hand instead, 37.6 below the centre at scale 1.4.
    painter.restore();
    if (!label.isEmpty()) Label(painter, centre + QPointF(0, 24 * scale + 4), label, 11);
}

// A telephone exchange: a building-like cabinet with rows of lights.
void Exchange(QPainter& painter, const QRectF& rect, const QString& name = "АТС") {
    // The name is painted at the top on its own, since text given to Box would be centred over the
    // lamps. The lamp rows end 49 below the top, so the rectangle must be taller than that; one
    // lamp is green and the others grey.
    Box(painter, rect, DeviceFill, {});
    painter.save();
    Antialias(painter);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            painter.fillRect(QRectF(rect.left() + 8 + column * (rect.width() - 16) / 4,
                                    rect.top() + 26 + row * 9, (rect.width() - 16) / 4 - 4, 5),
                             row == 1 && column == 2 ? QColor(60, 190, 80) : QColor(150, 160, 182));
    painter.restore();
    PaintCaption(painter, QRectF(rect.left(), rect.top() + 3, rect.width(), 20), {name}, SansBold(13), Ink,
                 QColor(0, 0, 0, 0));
}

// Terminal equipment drawn as a small screen on a stand.
void Terminal(QPainter& painter, QPointF centre, const QString& label) {
    painter.save();
    Antialias(painter);
    painter.setPen(QPen(Ink, 1.3));
    painter.setBrush(QColor(60, 70, 92));
    painter.drawRoundedRect(QRectF(centre.x() - 20, centre.y() - 18, 40, 28), 3, 3);
    painter.setBrush(QColor(160, 210, 240));
    painter.drawRect(QRectF(centre.x() - 16, centre.y() - 14, 32, 20));
    painter.setBrush(QColor(60, 70, 92));
    painter.drawRect(QRectF(centre.x() - 4, centre.y() + 10, 8, 5));
    painter.drawRoundedRect(QRectF(centre.x() - 14, centre.y() + 15, 28, 4), 2, 2);
    painter.restore();
    Label(painter, centre + QPointF(0, 32), label, 11);
}

// The modules of one end of a connection as the signal passes them: the channel modules, the
// switching field of ЦП-91, the line module 4Е1.
QStringList Chain(QStringList channelModules) {
    return channelModules << "ЦП-91"
                          << "4Е1";
}

// Two multiplexers joined by an E1 link between their line modules 4Е1, each node holding the
// chain of its channel modules. Returns the channel modules' rectangles of the left node; the
// right node mirrors it.
QList<QRectF> TwoNodes(QPainter& painter, QSize size, const QStringList& left, const QStringList& right,
                       double top = 110, double height = 150) {
    // The nodes mirror each other about the middle of the sheet: on 721 they cover 190 to 310 and
    // 411 to 531, with 101 left for the link. Callers write wire ends as plain numbers, such as
    // 200 for the left modules' outer edge (190 + 10), so moving a node means changing those
    // numbers in the figures too.
    const QRectF a(190, top, 120, height), b(size.width() - 310, top, 120, height);
    const QStringList leftChain = Chain(left), rightChain = Chain(right);
    Node(painter, a, leftChain, "ОРТЕКС", true);
    // Equipment stands to the right of this node, so its bus goes on the left; the left node keeps
    // the default right-hand side.
    Node(painter, b, rightChain, "ОРТЕКС", true, true);
    const QRectF lineA = ModuleRects(a, leftChain.size()).last(),
                 lineB = ModuleRects(b, rightChain.size()).last();
    // Each end takes the height of its own line module. The link is level when both sides have
    // equally many channel modules, and would slope otherwise.
    E1Link(painter, QPointF(a.right(), lineA.center().y()), QPointF(b.left(), lineB.center().y()));
    // Cuts ЦП-91 and 4Е1 off the end, leaving one rectangle per entry of left, in the same order.
    return ModuleRects(a, leftChain.size()).mid(0, left.size());
}

QImage StructureScheme() {
    const QSize size(721, 401);
    QImage image = Sheet(size);
    QPainter painter(&image);
    Antialias(painter);
    Title(painter, size.width(), "Структурная схема гибкого мультиплексора ОРТЕКС");

    // The chassis covers 22 to 612 across and 52 to 310 down. Heights inside it are given relative
    // to its top, but the horizontal positions are plain numbers, so shifting it sideways means
    // shifting those as well.
    const QRectF chassis(22, 52, 590, 258);
    Box(painter, chassis, NodeFill, {});
    painter.setFont(SansBold(12));
    painter.setPen(LinkBlue);
    painter.drawText(QPointF(chassis.left() + 10, chassis.top() + 18), "Евроконструктив 3U84TE");
    painter.setFont(Sans(11));
    painter.setPen(Ink);
    painter.drawText(QPointF(chassis.left() + 196, chassis.top() + 18),
                     "16 мест для канальных и линейных блоков");

    // Places 1 to 15 hold the matching devices; place 16 holds the line block 4Е1, the only
    // place from which the E1 streams leave the chassis.
    const QStringList fitted{"4АК",  "4АК", "4АЛ", "4АЛ", "4ТЧ", "4ТЕМ", "4СЛУ", "4МБ",
                             "4С64", "",    "",    "",    "",    "",     "",     "4Е1"};
    // Places are 24 wide with a pitch of 28, so place 16 covers 454 to 478, just before ЦП-91 at
    // 486. The loop indexes fitted directly, which therefore needs 16 entries, with empty strings
    // for vacant places.
    for (int slot = 0; slot < 16; ++slot) {
        const QRectF place(34 + slot * 28, chassis.top() + 30, 24, 160);
        const bool empty = fitted[slot].isEmpty();
        const bool line = slot == 15;
        // No text is passed here: Box would shrink it to fit the narrow width, whereas the name is
        // painted turned on its side afterwards.
        Box(painter, place,
            empty  ? QColor(246, 248, 252)
            : line ? CpuFill
                   : ModuleFill,
            {}, 11, empty ? QColor(150, 160, 180) : Ink);
        if (!empty) {
            painter.save();
            // With the origin at the centre of the place and a quarter turn, the 140-long side of
            // the text rectangle runs along the place and the name reads upwards. The restore
            // afterwards keeps the turn from affecting the number and the following places.
            painter.translate(place.center());
            painter.rotate(-90);
            PaintCaption(painter, QRectF(-70, -12, 140, 24), {fitted[slot]}, SansBold(12), Ink,
                         QColor(0, 0, 0, 0));
            painter.restore();
        }
        Label(painter, QPointF(place.center().x(), place.bottom() + 10), QString::number(slot + 1), 10,
              QColor(80, 90, 120));
        // Ends at 228 below the chassis top, 2 units inside the bus, which starts at 226. The bus
        // is painted later and covers the overlap, so no gap shows.
        Line(painter, QPointF(place.center().x(), place.bottom() + 18),
             QPointF(place.center().x(), chassis.top() + 228), QColor(120, 130, 160), 1.0);
    }
    const QRectF cpu(486, chassis.top() + 30, 52, 160), power(548, chassis.top() + 30, 54, 160);
    Box(painter, cpu, CpuFill, {"ЦП-91", "", "RS-232"}, 12);
    Box(painter, power, QColor(252, 226, 222), {"БП", "24-60"}, 12);
    const QRectF bus(34, chassis.top() + 226, 504, 20);
    Box(painter, bus, QColor(214, 226, 246), {"Кросс-плата: групповой тракт 2048 кбит/с и управление"}, 11);
    Line(painter, QPointF(cpu.center().x(), cpu.bottom()), QPointF(cpu.center().x(), bus.top()), Ink, 1.6);
    // The supply path is an elbow of two dashed pieces: down from the power unit to the middle
    // height of the bus, then left to its end, where the arrowhead is.
    Line(painter, QPointF(power.center().x(), power.bottom()), QPointF(power.center().x(), bus.center().y()),
         QColor(190, 60, 50), 1.6, false, false, Qt::DashLine);
    Line(painter, QPointF(power.center().x(), bus.center().y()), QPointF(bus.right(), bus.center().y()),
         QColor(190, 60, 50), 1.6, false, true, Qt::DashLine);

    // The E1 streams leave from the front of the line block at place 16.
    const double lineX = 34 + 15 * 28 + 12;
    E1Link(painter, QPointF(lineX, chassis.bottom()), QPointF(lineX, chassis.bottom() + 30), "");
    // Starts 2.5 further left, half the link's width, so that with flat caps the horizontal piece
    // fills the outer corner of the bend.
    E1Link(painter, QPointF(lineX - 2.5, chassis.bottom() + 30), QPointF(700, chassis.bottom() + 30), "");
    Arrowhead(painter, QPointF(704, chassis.bottom() + 30), QPointF(690, chassis.bottom() + 30), LinkBlue,
              11);
    Label(painter, QPointF(600, chassis.bottom() + 16), "потоки E1 к сети", 12, LinkBlue, true);
    Line(painter, QPointF(704, power.center().y()), QPointF(power.right(), power.center().y()),
         QColor(190, 60, 50), 2.0, false, true);
    Label(painter, QPointF(662, power.center().y() - 14), "24-60 В", 12, QColor(170, 40, 30), true);

    // A bracket under places 1 to 15, whose centres run from 46 to 438. The ticks drawn below drop
    // to it from the chassis edge, and their loop stops before place 16, where the E1 link leaves
    // instead.
    Line(painter, QPointF(34, chassis.bottom() + 30), QPointF(440, chassis.bottom() + 30), Ink, 1.4, true,
         true);
    Label(painter, QPointF(237, chassis.bottom() + 44), "места 1-15: абонентские линии, каналы ТЧ, ОЦК", 11);
    for (int slot = 0; slot < 15; ++slot)
        Line(painter, QPointF(46 + slot * 28, chassis.bottom()),
             QPointF(46 + slot * 28, chassis.bottom() + 30), QColor(120, 130, 160), 1.0);
    Figure(painter, size,
           "Рис. 1. Структурная схема: согласующие устройства, линейный блок 4Е1, ЦП-91 и БП24-60");
    return image;
}

QImage ConnectionTypes() {
    const QSize size(721, 401);
    QImage image = Sheet(size);
    QPainter painter(&image);
    Antialias(painter);
    Title(painter, size.width(), "Типы соединений");
    struct TKind {
        QString Name, Left, Right;
    };
    const TKind kinds[] = {
        {"Прямой абонент", "4АК", "4АК"},     {"Вынос абонентской емкости", "4АЛ", "4АК/8АК"},
        {"Транзит каналов ТЧ", "4ТЧ", "4ТЧ"}, {"Телефоны МБ", "4МБ", "4МБ"},
        {"Соединение АТС", "4СЛУ", "4СЛУ"},   {"Транзит цифровых каналов", "4С64", "4С64"}};
    for (int i = 0; i < 6; ++i) {
        // Three columns and two rows filled row by row. Index 4 gives column 1 and row 1, so x =
        // 14 + 234 = 248 and y = 52 + 160 = 212; that panel ends at 360, clear of the caption.
        const double x = 14 + (i % 3) * 234, y = 52 + (i / 3) * 160;
        const QRectF panel(x, y, 224, 148);
        Box(painter, panel, QColor(246, 249, 255), {}, 12, QColor(150, 170, 205));
        Label(painter, QPointF(panel.center().x(), y + 18), kinds[i].Name, 12, LinkBlue, true);
        const QRectF a(x + 10, y + 30, 72, 112), b(x + 142, y + 30, 72, 112);
        Node(painter, a, Chain({kinds[i].Left}), "ОРТЕКС", true);
        Node(painter, b, Chain({kinds[i].Right}), "ОРТЕКС", true);
        // The count 3 stands for one channel module plus the two that Chain appends, and must
        // change if a kind gets more modules. Both nodes have the same top and height, so one
        // value serves both ends.
        const double lineY = ModuleRects(a, 3).last().center().y();
        E1Link(painter, QPointF(a.right(), lineY), QPointF(b.left(), lineY), "E1");
    }
    Figure(painter, size, "Рис. 2. Виды соединений: канальный блок — ЦП-91 — 4Е1, поток E1 между 4Е1");
    return image;
}

QImage DirectSubscriber() {
    const QSize size(721, 401);
    QImage image = Sheet(size);
    QPainter painter(&image);
    Antialias(painter);
    Title(painter, size.width(), "Прямой абонент");
    TwoNodes(painter, size, {"4АК"}, {"4АК"});
    Phone(painter, QPointF(80, 185), 1.4, "абонент А");
    Phone(painter, QPointF(size.width() - 80, 185), 1.4, "абонент Б");
    // Ends at the outer edge of the 4АК module, which lies at 200 and covers 136 to 170 in height.
    // The right-hand wire is the same one mirrored by subtracting from the sheet width.
    Line(painter, QPointF(112, 185), QPointF(200, 152), Ink, 1.6);
    Line(painter, QPointF(size.width() - 112, 185), QPointF(size.width() - 200, 152), Ink, 1.6);
    Label(painter, QPointF(150, 140), "2-пров.", 11);
    Label(painter, QPointF(size.width() - 150, 140), "2-пров.", 11);
    Label(painter, QPointF(size.width() / 2.0, 300),
          "Два телефонных аппарата соединены напрямую через модули 4АК — 4АК", 13);
    Figure(painter, size, "Рис. 3. Соединение «прямой абонент»");
    return image;
}

QImage RemoteSubscribers() {
    const QSize size(721, 401);
    QImage image = Sheet(size);
    QPainter painter(&image);
    Antialias(painter);
    Title(painter, size.width(), "Вынос абонентской емкости");
    TwoNodes(painter, size, {"4АЛ"}, {"4АК / 8АК"});
    Exchange(painter, QRectF(28, 140, 96, 76));
    Line(painter, QPointF(124, 160), QPointF(200, 152), Ink, 1.6);
    Line(painter, QPointF(124, 176), QPointF(200, 160), Ink, 1.6);
    Label(painter, QPointF(76, 234), "абонентские", 11);
    Label(painter, QPointF(76, 248), "комплекты АТС", 11);
    // Three sets spaced 62 apart, at heights 112, 174 and 236. Their wires fan out from the node's
    // right border at 531, starting 6 apart so that they stay separate there. The sets get no
    // label of their own because one caption below names them all.
    for (int i = 0; i < 3; ++i) {
        const QPointF at(size.width() - 70, 112 + i * 62);
        Phone(painter, at, 1.0);
        Line(painter, QPointF(size.width() - 190, 152 + i * 6), at - QPointF(22, 0), Ink, 1.3);
    }
    Label(painter, QPointF(size.width() - 70, 302), "выносные абоненты", 11);
    Label(painter, QPointF(size.width() / 2.0, 300), "Абоненты АТС вынесены на удаленный узел", 13);
    Figure(painter, size, "Рис. 4. Вынос абонентской емкости: 4АЛ — 4АК / 8АК");
    return image;
}

QImage VoiceTransit() {
    const QSize size(721, 401);
    QImage image = Sheet(size);
    QPainter painter(&image);
    Antialias(painter);
    Title(painter, size.width(), "Транзит каналов ТЧ");
    // A taller node than the default is needed: two channel modules make a chain of four, with a
    // step of 42.5. The channel centres come out at 114.25 and 156.75, which leaves 8.5 between
    // the 34-high equipment boxes.
    const QList<QRectF> channels = TwoNodes(painter, size, {"4ТЧ", "4ТЕМ"}, {"4ТЧ", "4ТЕМ"}, 70, 200);
    // One row of equipment for each channel module, level with the module it feeds. A four-wire
    // channel has a pair for each direction: the upper pair carries what the equipment sends into
    // the module, the lower one what the module gives back to the equipment.
    const char* const names[] = {"аппаратура ТЧ", "ТЧ + сигнализация E&M"};
    for (int row = 0; row < 2; ++row) {
        // The left node's rectangles set the height for both sides, which holds because both nodes
        // are given the same modules.
        const double y = channels[row].center().y();
        Box(painter, QRectF(14, y - 17, 130, 34), DeviceFill, {names[row]}, 11);
        Box(painter, QRectF(size.width() - 144, y - 17, 130, 34), DeviceFill, {names[row]}, 11);
        // One pass for each side of the sheet, with outer at the equipment and inner at the
        // module: 144 and 200 on the left, 577 and 521 on the right. Since the heads are tied to
        // outer and inner, not to left and right, the directions stay correct on both sides.
        for (const double side : {1.0, -1.0}) {
            const double outer = side > 0 ? 144 : size.width() - 144,
                         inner = side > 0 ? 200 : size.width() - 200;
            Line(painter, QPointF(outer, y - 6), QPointF(inner, y - 6), Ink, 1.4, false, true);
            Line(painter, QPointF(outer, y + 6), QPointF(inner, y + 6), Ink, 1.4, true, false);
        }
    }
    Label(painter, QPointF(172, channels[0].top() - 8), "пер. / пр.", 10);
    Label(painter, QPointF(size.width() - 172, channels[0].top() - 8), "пер. / пр.", 10);
    Label(painter, QPointF(size.width() / 2.0, 300),
          "Каналы ТЧ 0,3–3,4 кГц: 4ТЧ — 4-проводный режим, 4ТЕМ — 4- и 2-проводный", 13);
    Label(painter, QPointF(size.width() / 2.0, 320),
          "4-проводный канал: отдельная пара на передачу и отдельная на прием", 12);
    Figure(painter, size, "Рис. 5. Транзит каналов ТЧ: 4ТЧ — 4ТЧ, 4ТЕМ — 4ТЕМ");
    return image;
}

QImage LocalBattery() {
    const QSize size(721, 401);
    QImage image = Sheet(size);
    QPainter painter(&image);
    Antialias(painter);
    Title(painter, size.width(), "Подключение телефонов МБ");
    TwoNodes(painter, size, {"4МБ"}, {"4МБ"});
    Phone(painter, QPointF(80, 185), 1.4, "ТА МБ");
    // The two ends differ here, a telephone on the left and a switchboard on the right, so the
    // right-hand wire has its own coordinates and is not a mirror of the left one.
    Exchange(painter, QRectF(size.width() - 128, 146, 100, 76), "МБ");
    Label(painter, QPointF(size.width() - 78, 236), "коммутатор МБ", 11);
    Line(painter, QPointF(112, 185), QPointF(200, 152), Ink, 1.6);
    Line(painter, QPointF(size.width() - 128, 170), QPointF(size.width() - 190, 152), Ink, 1.6);
    Label(painter, QPointF(size.width() / 2.0, 300),
          "Аппараты и коммутаторы местной батареи через модули 4МБ", 13);
    Figure(painter, size, "Рис. 6. Подключение телефонов МБ: 4МБ — 4МБ");
    return image;
}

QImage ExchangeLink() {
    const QSize size(721, 401);
    QImage image = Sheet(size);
    QPainter painter(&image);
    Antialias(painter);
    Title(painter, size.width(), "Соединение АТС");
    TwoNodes(painter, size, {"4СЛУ"}, {"4СЛУ"});
    Exchange(painter, QRectF(28, 140, 96, 76), "АТС-1");
    Exchange(painter, QRectF(size.width() - 124, 140, 96, 76), "АТС-2");
    // Each connecting line has three wires: a and b carry the speech, c the seizure, answer and
    // clear-down signals.
    for (double dy : {0.0, 8.0, 16.0}) {
        Line(painter, QPointF(124, 156 + dy), QPointF(200, 148 + dy), Ink, 1.5);
        Line(painter, QPointF(size.width() - 124, 156 + dy), QPointF(size.width() - 200, 148 + dy), Ink, 1.5);
    }
    Label(painter, QPointF(150, 128), "СЛ: a, b, c", 11, Ink, true);
    Label(painter, QPointF(size.width() - 150, 128), "СЛ: a, b, c", 11, Ink, true);
    Label(painter, QPointF(size.width() / 2.0, 300),
          "Трехпроводные соединительные линии между АТС через модули 4СЛУ", 13);
    Figure(painter, size, "Рис. 7. Соединение АТС: 4СЛУ — 4СЛУ");
    return image;
}

QImage DigitalTransit() {
    const QSize size(721, 401);
    QImage image = Sheet(size);
    QPainter painter(&image);
    Antialias(painter);
    Title(painter, size.width(), "Транзит цифровых каналов");
    TwoNodes(painter, size, {"4С64"}, {"4С64"});
    Terminal(painter, QPointF(80, 180), "АПД");
    Terminal(painter, QPointF(size.width() - 80, 180), "АПД");
    // Heads at both ends show that data passes in both directions. The wire starts 4 clear of the
    // terminal's body, whose edge is at 100, so that the head is not drawn over it.
    Line(painter, QPointF(104, 172), QPointF(200, 152), Ink, 1.6, true, true);
    Line(painter, QPointF(size.width() - 104, 172), QPointF(size.width() - 200, 152), Ink, 1.6, true, true);
    Label(painter, QPointF(142, 140), "ОЦК 64 кбит/с", 10, Ink, true);
    Label(painter, QPointF(size.width() - 142, 140), "ОЦК 64 кбит/с", 10, Ink, true);
    Label(painter, QPointF(size.width() / 2.0, 300),
          "Основные цифровые каналы передаются транзитом через модули 4С64", 13);
    Figure(painter, size, "Рис. 8. Транзит цифровых каналов: 4С64 — 4С64 (ОЦК)");
    return image;
}

// A loop drawn at a port: the line turns back on itself with an arrow.
void Loop(QPainter& painter, QPointF port, double direction) {
    painter.save();
    Antialias(painter);
    QPainterPath loop(port + QPointF(0, -6));
    loop.cubicTo(port + QPointF(direction * 30, -22), port + QPointF(direction * 30, 22),
                 port + QPointF(0, 6));
    painter.setPen(QPen(QColor(200, 40, 30), 2.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(loop);
    painter.restore();
    // The second point only sets the angle: it lies outward and below, so the head points back at
    // the port roughly as the curve arrives.
    Arrowhead(painter, port + QPointF(0, 6), port + QPointF(direction * 8, 14), QColor(200, 40, 30), 8);
}

QImage LoopbackDiagram(bool remote) {
    const QSize size(281, 153);
    QImage image = Sheet(size);
    QPainter painter(&image);
    Antialias(painter);
    Title(painter, size.width(), remote ? "Удаленный шлейф" : "Локальный шлейф", 13, 4);
    // Both variants use the same two nodes, at 14 to 94 and 187 to 267. The nodes are not chained,
    // as each holds just the line module, and the line runs at height 94, inside that module's 70
    // to 108.
    const QRectF near(14, 44, 80, 74), far(size.width() - 94, 44, 80, 74);
    Node(painter, near, {"4Е1"}, "ОРТЕКС");
    if (remote) {
        Node(painter, far, {"4Е1"}, "ОРТЕКС");
        // The mirror of the local loop: the line arrives at the far end's port and turns back.
        E1Link(painter, QPointF(near.right(), 94), QPointF(far.left() - 30, 94), "E1");
        // A short stub joins the loop to the far port. The loop starts at 179 and bulges left to
        // 156.5, which is why the link above stops at 157.
        Line(painter, QPointF(far.left() - 8, 94), QPointF(far.left(), 94), LinkBlue, 4);
        Loop(painter, QPointF(far.left() - 8, 94), -1);
        Label(painter, QPointF(far.center().x(), 131), "шлейф на дальнем", 10, QColor(170, 40, 30), true);
        Label(painter, QPointF(far.center().x(), 143), "конце линии", 10, QColor(170, 40, 30), true);
        Label(painter, QPointF(near.center().x(), 131), "станция", 10);
    } else {
        Node(painter, far, {"4Е1"}, "ОРТЕКС");
        // The faded link shows the line as disconnected. The opacity must return to 1 before the
        // stub and the loop, which are to appear at full strength. The link starts 30 from the
        // port, past the loop's bulge.
        painter.setOpacity(0.45);
        E1Link(painter, QPointF(near.right() + 30, 94), QPointF(far.left(), 94), "E1");
        painter.setOpacity(1);
        Line(painter, QPointF(near.right(), 94), QPointF(near.right() + 8, 94), LinkBlue, 4);
        Loop(painter, QPointF(near.right() + 8, 94), 1);
        Label(painter, QPointF(near.center().x(), 131), "шлейф на", 10, QColor(170, 40, 30), true);
        Label(painter, QPointF(near.center().x(), 143), "своем порту", 10, QColor(170, 40, 30), true);
        Label(painter, QPointF(far.center().x(), 131), "линия отключена", 10, QColor(110, 120, 140));
    }
    return image;
}

}  // namespace

// Each call paints its own image, so the order of the calls does not affect the pictures. The
// numbers in r1 to r8 match the "Рис." numbers written inside the figures, so renumbering means
// changing both; S1 is the local loop and S2 the remote one.
void DrawDiagrams(TArtBook& book) {
    const QString folder = "content/Рисунки/";
    book.Add(folder + "r1.jpg", StructureScheme(), TFileKind::Jpeg);
    book.Add(folder + "r2.jpg", ConnectionTypes(), TFileKind::Jpeg);
    book.Add(folder + "r3.jpg", DirectSubscriber(), TFileKind::Jpeg);
    book.Add(folder + "r4.jpg", RemoteSubscribers(), TFileKind::Jpeg);
    book.Add(folder + "r5.jpg", VoiceTransit(), TFileKind::Jpeg);
    book.Add(folder + "r6.jpg", LocalBattery(), TFileKind::Jpeg);
    book.Add(folder + "r7.jpg", ExchangeLink(), TFileKind::Jpeg);
    book.Add(folder + "r8.jpg", DigitalTransit(), TFileKind::Jpeg);
    book.Add(folder + "S1.jpg", LoopbackDiagram(false), TFileKind::Jpeg);
    book.Add(folder + "S2.jpg", LoopbackDiagram(true), TFileKind::Jpeg);
}

}  // namespace ortex::art
