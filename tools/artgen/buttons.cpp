// Every button face (the picture at rest and the one faded in under the pointer) and the done
// pictures of the five stage buttons.
#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>
#include <functional>

#include "artworks.h"

namespace ortex::art {

namespace {

// Where a button sits, so that its corners show what lies around it: a crop of the picture
// beneath it, or a plain colour.
struct TSurround {
    // Key into the book, not a file on disk: Backdrop passes it to Find, which throws when no such
    // picture has been added. A background therefore has to be in the book before a button that
    // lies on it is drawn.
    QString Picture;  // empty for a plain colour
    QPoint At;        // the button's top-left corner in that picture
    // Also used with a picture: Backdrop hands it to Crop as the fill for parts of the button that
    // reach past the picture's edge.
    QColor Colour = QColor(240, 240, 240);
};

// Gives a fresh image of exactly the requested size, on which the face functions then paint.
// Whatever a rounded face leaves uncovered keeps these pixels, so At must match the button's real
// place or the corners will show a visible patch.
QImage Backdrop(const TArtBook& book, const TSurround& surround, QSize size) {
    if (surround.Picture.isEmpty()) return NewImage(size.width(), size.height(), surround.Colour);
    return Crop(book.Find(surround.Picture), surround.At, size, surround.Colour);
}

// The colours of one state of a caption button. The constants below fill it by position: Top,
// Middle, Bottom, Rim, Glow, GlossAlpha and Radius of the face, then Text and Shadow. Reordering
// fields of TFaceStyle or of this struct would still compile but would swap colours.
struct TLook {
    TFaceStyle Face;
    QColor Text, Shadow;
};

const TLook RedLeave{{QColor(240, 96, 78), QColor(200, 32, 26), QColor(128, 8, 10), QColor(84, 0, 0),
                      QColor(255, 130, 90, 120), 165, 10},
                     QColor(255, 247, 186), QColor(70, 0, 0, 210)};
const TLook GoldEnter{{QColor(255, 241, 160), QColor(245, 198, 62), QColor(196, 134, 14), QColor(124, 80, 0),
                       QColor(255, 250, 205, 160), 175, 10},
                      QColor(188, 14, 14), QColor(255, 244, 200, 200)};
const TLook BlueLeave{{QColor(96, 156, 234), QColor(30, 92, 192), QColor(12, 48, 128), QColor(6, 28, 78),
                       QColor(120, 200, 255, 120), 160, 6},
                      QColor(255, 246, 172), QColor(0, 18, 60, 210)};
// The glow's alpha of 0 switches the bottom glow off for this look.
const TLook PaleEnter{{QColor(255, 254, 244), QColor(244, 239, 218), QColor(212, 205, 178), QColor(150, 138, 104),
                       QColor(255, 255, 255, 0), 150, 6},
                      QColor(200, 18, 18), QColor(255, 255, 255, 210)};
const TLook DarkLeave{{QColor(96, 102, 120), QColor(42, 46, 58), QColor(12, 14, 20), QColor(0, 0, 0),
                       QColor(110, 150, 220, 90), 120, 12},
                      QColor(255, 214, 40), QColor(0, 0, 0, 230)};
const TLook GreenEnter{{QColor(208, 244, 186), QColor(136, 204, 112), QColor(66, 148, 58), QColor(28, 86, 28),
                        QColor(232, 255, 205, 140), 170, 12},
                       QColor(190, 16, 16), QColor(236, 255, 220, 200)};
// Copies the face of BlueLeave, so it must stay below it: constants in one source file are
// initialised from top to bottom. A change to BlueLeave's gradient or radius reaches these buttons
// too; just the caption colour differs.
const TLook PaleYellowLeave{BlueLeave.Face, QColor(255, 250, 204), QColor(0, 18, 60, 210)};
const TLook SilverEnter{{QColor(253, 254, 255), QColor(224, 228, 234), QColor(176, 182, 194), QColor(104, 110, 124),
                         QColor(255, 255, 255, 120), 170, 6},
                        QColor(204, 18, 18), QColor(255, 255, 255, 210)};
const TLook GreyBlueEnter{{QColor(234, 240, 250), QColor(198, 210, 228), QColor(158, 174, 200), QColor(92, 108, 138),
                           QColor(240, 248, 255, 120), 160, 6},
                          QColor(200, 16, 16), QColor(246, 250, 255, 200)};

// The largest font of the family, not above size, in which every line fits width.
QFont FitFont(const std::function<QFont(double)>& family, const QStringList& lines, double width, double size) {
    // Tries sizes downwards in half-pixel steps and measures every line at each, so one long line
    // shrinks the whole caption. An empty caption has a width of 0 and takes the first size.
    for (;; size -= 0.5) {
        const QFont font = family(size);
        const QFontMetricsF metrics(font);
        double widest = 0;
        for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
        // The second condition ends the loop when nothing fits. The size returned can then lie
        // just below 7 (from 27.54 the steps reach 7.04, then 6.54), and the text may still be
        // wider than asked.
        if (widest <= width || size <= 7) return font;
    }
}

// Font size for a caption on a face of the given height: about half the height, less for
// two lines.
double CaptionSize(int height, int lines) {
    // A starting size that FitFont may still reduce. The start button is 81 pixels high with two
    // lines and begins at 81 * 0.34 = 27.54.
    if (lines > 1) return height * 0.34;
    if (height <= 17) return 11.5;
    if (height <= 25) return 14;
    // A 33-pixel face gets 16.5; the cap of 17 takes over from 34 pixels upwards. Faces 17 and 25
    // pixels high were handled above with 11.5 and 14.
    return std::min(17.0, height * 0.5);
}

// The face is painted at the top-left of the picture, so a picture larger than the face would show
// a strip of backdrop on the right and at the bottom. The callers here pass the same size for
// both.
QImage TextFace(const TArtBook& book, const TSurround& surround, QSize picture, QSize face, const TLook& look,
                const QStringList& caption) {
    QImage image = Backdrop(book, surround, picture);
    QPainter painter(&image);
    const QRectF rect(0, 0, face.width(), face.height());
    PaintFace(painter, rect, look.Face);
    // Taking 12 off the width leaves 6 pixels free on each side: an 89-pixel button has 77 for its
    // caption.
    const QFont font = FitFont(SansBold, caption, rect.width() - 12, CaptionSize(face.height(), caption.size()));
    PaintCaption(painter, rect, caption, font, look.Text, look.Shadow);
    return image;
}

// A glossy orb: lit from within at the bottom, with a highlight over its upper part.
void PaintOrb(QPainter& painter, QPointF centre, double radius, QColor light, QColor mid, QColor dark) {
    // Saved and restored so that the pens and brushes set below do not leak into what the caller
    // draws next.
    painter.save();
    Antialias(painter);
    // A dark glow, slightly larger than the orb and shifted down, is laid first so that it shows
    // round the edge as a shadow.
    PaintGlow(painter, centre + QPointF(0, radius * 0.12), radius * 1.16, QColor(0, 0, 0, 70));
    // The gradient's centre lies 0.7 radius below the orb's centre, which makes the bottom the
    // brightest part. The top edge is 1.7 radii away from it, beyond the gradient's 1.6, and so
    // takes the full dark colour.
    QRadialGradient body(centre + QPointF(0, radius * 0.7), radius * 1.6);
    body.setColorAt(0, light);
    body.setColorAt(0.45, mid);
    body.setColorAt(1, dark);
    painter.setPen(QPen(dark.darker(160), 1.0));
    painter.setBrush(body);
    painter.drawEllipse(centre, radius, radius);
    // The highlight runs from 0.93 radius above the centre to 0.02 below it and is narrower than
    // the orb, so it stays inside the dark rim.
    const QRectF shine(centre.x() - radius * 0.68, centre.y() - radius * 0.93, radius * 1.36, radius * 0.95);
    QLinearGradient gloss(shine.topLeft(), shine.bottomLeft());
    gloss.setColorAt(0, QColor(255, 255, 255, 215));
    gloss.setColorAt(1, QColor(255, 255, 255, 20));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gloss);
    painter.drawEllipse(shine);
    // Without clearing the brush, the thin inner ring would be filled with the highlight's
    // gradient over the whole orb.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 1.0));
    painter.drawEllipse(centre, radius - 1.2, radius - 1.2);
    painter.restore();
}

// Takes the same arguments as PaintCross, so IconFace can be given either as its symbol. The font
// grows with the radius: 31.9 pixels for an orb of 22.
void PaintQuestionMark(QPainter& painter, QPointF centre, double radius) {
    PaintCaption(painter, QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), {"?"},
                 SansBold(radius * 1.45), QColor(255, 255, 255), QColor(0, 20, 70, 200), QPointF(1, 1.5));
}

void PaintCross(QPainter& painter, QPointF centre, double radius) {
    painter.save();
    Antialias(painter);
    // Half the side of the square whose diagonals form the cross. Each arm ends about 0.57 radius
    // from the centre, or 0.69 with its round cap, well within the orb.
    const double k = radius * 0.4;
    // The order of the pairs matters: the dark, slightly thicker and shifted cross goes down first
    // as a shadow, and the white one covers it.
    for (const auto& [pen, shift] : {std::pair{QPen(QColor(80, 0, 0, 190), radius * 0.26, Qt::SolidLine, Qt::RoundCap),
                                               QPointF(0.8, 1.3)},
                                     std::pair{QPen(QColor(255, 255, 255), radius * 0.24, Qt::SolidLine, Qt::RoundCap),
                                               QPointF(0, 0)}}) {
        painter.setPen(pen);
        painter.drawLine(centre + shift + QPointF(-k, -k), centre + shift + QPointF(k, k));
        painter.drawLine(centre + shift + QPointF(-k, k), centre + shift + QPointF(k, -k));
    }
    painter.restore();
}

void PaintArrow(QPainter& painter, QPointF centre, double radius, bool right) {
    painter.save();
    Antialias(painter);
    const double d = right ? 1 : -1;
    // Turns fractions of the radius into picture points. With d at -1 the x values are mirrored,
    // so one list of corners serves both directions: the tip at 0.52 lands at -0.52 for the left
    // arrow.
    auto at = [&](double x, double y) { return centre + QPointF(d * x * radius, y * radius); };
    QPolygonF arrow({at(-0.5, -0.16), at(0.02, -0.16), at(0.02, -0.42), at(0.52, 0), at(0.02, 0.42), at(0.02, 0.16),
                     at(-0.5, 0.16)});
    painter.setPen(QPen(QColor(0, 20, 70, 170), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(0, 20, 70, 170));
    // Shifted after mirroring, so the shadow falls to the lower right for both arrows.
    painter.drawPolygon(arrow.translated(0.8, 1.3));
    painter.setPen(QPen(QColor(255, 255, 255), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawPolygon(arrow);
    painter.restore();
}

void PaintTick(QPainter& painter, QPointF centre, double radius) {
    painter.save();
    Antialias(painter);
    // The three points are fractions of the radius. On the 13.5-pixel badge of a stage button the
    // lowest corner lies 1.89 left of and 5.13 below the centre.
    QPainterPath tick(centre + QPointF(-0.48, 0.02) * radius);
    tick.lineTo(centre + QPointF(-0.14, 0.38) * radius);
    tick.lineTo(centre + QPointF(0.5, -0.36) * radius);
    // The tick is an open path, and Qt closes an open path when filling it, so a brush left set
    // would turn it into a solid triangle.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 60, 0, 170), radius * 0.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick.translated(0.6, 1.0));
    painter.setPen(QPen(QColor(255, 255, 255), radius * 0.28, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
    painter.restore();
}

// Named in the order PaintOrb takes its colours. Dark also supplies the square tile in IconFace,
// and PaintOrb derives its rim from it.
struct TOrbColours {
    QColor Light, Mid, Dark;
};
const TOrbColours BlueOrb{QColor(120, 210, 255), QColor(30, 110, 220), QColor(8, 40, 120)};
const TOrbColours RedOrb{QColor(255, 150, 120), QColor(220, 40, 30), QColor(110, 0, 0)};

// A round icon: at rest the orb fills the picture; under the pointer it is drawn smaller on a
// darker square (square false: smaller, on the same ground).
QImage IconFace(const TArtBook& book, const TSurround& surround, QSize picture, int face, const TOrbColours& orb,
                const std::function<void(QPainter&, QPointF, double)>& symbol, bool entered, bool square) {
    QImage image = Backdrop(book, surround, picture);
    QPainter painter(&image);
    Antialias(painter);
    // Centred on the face, not on the picture: the exit icon's picture is 50 pixels wide with a
    // face of 49, and the spare column and row show the backdrop.
    const QPointF centre(face / 2.0, face / 2.0);
    // The 2.5 pixels leave room for the rim and part of the shadow; a face of 49 gives a radius of
    // 22.
    double radius = face / 2.0 - 2.5;
    if (entered) {
        if (square) {
            QLinearGradient dark(0, 0, 0, face);
            dark.setColorAt(0, orb.Dark.darker(110));
            dark.setColorAt(1, orb.Dark.darker(220));
            QPainterPath tile;
            // The half-pixel inset puts the one-pixel outline drawn along this path on whole
            // pixels, so it stays sharp under antialiasing.
            tile.addRoundedRect(QRectF(0.5, 0.5, face - 1, face - 1), 5, 5);
            // fillPath uses the brush it is given and does not set the painter's own, so the two
            // outlines that follow are drawn unfilled and leave the gradient visible.
            painter.fillPath(tile, dark);
            painter.setPen(QPen(QColor(255, 255, 255, 70), 1.0));
            painter.drawRoundedRect(QRectF(1.5, 1.5, face - 3, face - 3), 4, 4);
            painter.setPen(QPen(QColor(0, 0, 0, 160), 1.0));
            painter.drawPath(tile);
        }
        // Applies with or without the square. A radius of 22 becomes 16.28, and since the symbol
        // receives the same value it shrinks along with the orb.
        radius *= 0.74;
    }
    PaintOrb(painter, centre, radius, orb.Light, orb.Mid, orb.Dark);
    symbol(painter, centre, radius);
    return image;
}

// The parts of a stage button: its face, its caption in the free space, a thumbs-up hand on
// the enter and done faces and a green tick on the done faces.
QImage StageFace(const TArtBook& book, const TSurround& surround, const QStringList& caption, bool entered,
                 bool done) {
    // The picture is one pixel larger than the face each way, so its last column and row show the
    // background.
    const QSize picture(170, 58), face(169, 57);
    QImage image = Backdrop(book, surround, picture);
    QPainter painter(&image);
    Antialias(painter);
    const QRectF rect(0, 0, face.width(), face.height());
    const TLook& look = entered ? GoldEnter : RedLeave;
    PaintFace(painter, rect, look.Face);
    // The limits of the caption's free space, starting 6 pixels in from each edge. The hand and
    // the badge below move them inwards, so the caption is centred in what is left, not on the
    // face.
    double left = 6, right = face.width() - 6;
    if (entered) {
        // The box has the hand's own 40 by 47 proportions, so nothing is stretched. It begins at x
        // 124, which becomes the caption's right limit.
        PaintThumbsUp(painter, QRectF(124, 5, 40, 47));
        right = 124;
    }
    if (done) {
        // With a radius of 13.5 the badge spans x 7.5 to 34.5, and its shadow reaches about 36.7,
        // which is why the caption starts at 38.
        const QPointF badge(21, face.height() / 2.0);
        PaintOrb(painter, badge, 13.5, QColor(170, 255, 140), QColor(40, 170, 50), QColor(0, 80, 10));
        PaintTick(painter, badge, 13.5);
        left = 38;
    }
    const double size = caption.size() > 1 ? 18 : 21;
    // Runs after both limits are final. The width to fit is 155 at rest, 116 with the hand and 84
    // with hand and tick, so the same caption may come out smaller on the done face.
    const QFont font = FitFont(SansBold, caption, right - left - 2, size);
    PaintCaption(painter, QRectF(left, 0, right - left, face.height()), caption, font, look.Text, look.Shadow);
    return image;
}

// Name is a file stem to which addPair appends the state and extension. Size serves as both
// picture and face.
struct TTextButton {
    QString Name;
    QSize Size;
    QStringList Caption;
    TSurround Surround;
};

}  // namespace

void PaintThumbsUp(QPainter& painter, const QRectF& box) {
    painter.save();
    Antialias(painter);
    painter.translate(box.topLeft());
    // From here on everything is in a drawing 40 wide and 47 high. The axes are scaled separately,
    // so a box of other proportions stretches the hand, and the pen widths scale with it.
    painter.scale(box.width() / 40.0, box.height() / 47.0);
    const QColor outline(122, 62, 22);
    QLinearGradient skin(0, 0, 40, 47);
    skin.setColorAt(0, QColor(255, 222, 178));
    skin.setColorAt(1, QColor(234, 160, 102));
    const QPen pen(outline, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    PaintGlow(painter, QPointF(22, 40), 20, QColor(90, 50, 0, 60));

    // The sleeve with its white cuff.
    QLinearGradient sleeve(0, 0, 9, 0);
    sleeve.setColorAt(0, QColor(30, 70, 160));
    sleeve.setColorAt(1, QColor(70, 120, 210));
    painter.setPen(QPen(QColor(10, 30, 80), 1.1));
    painter.setBrush(sleeve);
    painter.drawRoundedRect(QRectF(0.8, 20, 8, 25), 1.5, 1.5);
    painter.setBrush(QColor(250, 250, 250));
    // The cuff overlaps the sleeve's right edge at 8.8, and the hand, which starts at 11, overlaps
    // the cuff. Drawing them in this order hides the joins.
    painter.drawRoundedRect(QRectF(7.5, 19, 4, 27), 1.2, 1.2);

    // Palm and the raised thumb as one outline.
    QPainterPath hand;
    // Goes from the wrist up round the thumb and down to the palm's top at 17.6. The straight
    // right side at x 30 needs no shaping, because the fingers drawn later reach at least to 34.5
    // and cover most of it.
    hand.moveTo(11, 19.5);
    hand.cubicTo(13.5, 16, 15.5, 12, 16, 6.5);
    hand.cubicTo(16.4, 2.4, 19.5, 0.8, 21.8, 2.2);
    hand.cubicTo(24.2, 3.6, 24.6, 7.5, 23.8, 11);
    hand.cubicTo(23.2, 13.8, 22.6, 16, 23.2, 17.6);
    hand.lineTo(30, 17.6);
    hand.lineTo(30, 45);
    hand.lineTo(15, 45);
    hand.cubicTo(12.5, 45, 11, 43.5, 11, 41);
    hand.closeSubpath();
    painter.setPen(pen);
    painter.setBrush(skin);
    painter.drawPath(hand);

    // Four folded fingers stacked in front of the palm, knuckles to the right.
    for (int i = 0; i < 4; ++i) {
        // The step equals a finger's height, so the fingers touch without gaps: tops at 17.8,
        // 24.4, 31 and 37.6, the last ending at 44.2, just above the palm's lower edge at 45.
        const double top = 17.8 + i * 6.6;
        // Lengths are 19.5, 18.9, 18.3 and 16, which gives the knuckles a slanted line and a
        // clearly shorter last finger.
        const double length = i == 3 ? 16 : 19.5 - i * 0.6;
        QRectF finger(18.5, top, length, 6.6);
        // Set again for each finger, because the highlight line below replaces the pen.
        painter.setPen(pen);
        painter.setBrush(skin);
        painter.drawRoundedRect(finger, 3.3, 3.3);
        painter.setPen(QPen(QColor(255, 240, 220, 160), 0.9, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(21, top + 1.8), QPointF(finger.right() - 3.5, top + 1.8));
    }
    // The thumb's nail.
    painter.setPen(QPen(outline, 0.9));
    painter.setBrush(QColor(255, 236, 220));
    painter.drawRoundedRect(QRectF(18, 2.8, 4.4, 5), 2, 2);
    painter.restore();
}

// The seven pictures named here must already be in the book. Find throws at the first one missing,
// and buttons added up to then stay in the book.
void DrawButtons(TArtBook& book) {
    const QString mainBack = "resources/ui/main_back.jpg";
    const QString helpBack = "resources/ui/help_back.jpg";
    const QString introBack = "resources/ui/intro_back.jpg";
    const QString theoryBack = "resources/ui/theory_back.jpg";
    const QString resultBack = "resources/ui/result_back.jpg";
    const QString benchBack = "resources/ui/bench_back.jpg";
    const QString globe = "resources/ui/globe.jpg";
    const QString ui = "resources/ui/";

    // The menu's background lies 8 pixels right of the window's left edge.
    struct TStage {
        // Name is a stem that gets a state suffix, while Done is a complete file name for another
        // folder and is used exactly as spelled, including upper and lower case.
        QString Name, Done;
        QStringList Caption;
        QPoint At;
    };
    const TStage stages[] = {{"stage_intro", "vv3.bmp", {"Введение"}, QPoint(64 - 8, 56)},
                             {"stage_theory", "z2.3.bmp", {"Теория"}, QPoint(56 - 8, 128)},
                             {"stage_bench", "z3.3.bmp", {"Измерение", "АЧХ"}, QPoint(56 - 8, 200)},
                             {"stage_task", "z4.3.bmp", {"Задача"}, QPoint(56 - 8, 272)},
                             {"stage_test", "Z5.3.bmp", {"Защита"}, QPoint(56 - 8, 344)}};
    // The three pictures of a stage share one surround, so swapping them in place changes the face
    // but not the corners.
    for (const TStage& stage : stages) {
        const TSurround around{mainBack, stage.At};
        book.Add(ui + stage.Name + "_leave.bmp", StageFace(book, around, stage.Caption, false, false), TFileKind::Bmp);
        book.Add(ui + stage.Name + "_enter.bmp", StageFace(book, around, stage.Caption, true, false), TFileKind::Bmp);
        book.Add("content/Рисунки/Button/" + stage.Done, StageFace(book, around, stage.Caption, true, true),
                 TFileKind::Bmp);
    }

    const TSurround helpAt{mainBack, QPoint(672 - 8, 480)};
    const TSurround exitAt{mainBack, QPoint(744 - 8, 480)};
    for (bool entered : {false, true}) {
        const QString state = entered ? "_enter.bmp" : "_leave.bmp";
        book.Add(ui + "help" + state, IconFace(book, helpAt, QSize(49, 49), 49, BlueOrb, PaintQuestionMark, entered, true),
                 TFileKind::Bmp);
        // The face stays 49 although the picture is 50, so the cross has the same size and centre
        // as the question mark.
        book.Add(ui + "exit" + state, IconFace(book, exitAt, QSize(50, 50), 49, RedOrb, PaintCross, entered, true),
                 TFileKind::Bmp);
    }
    const QPoint arrowLeftAt(736, 152), arrowRightAt(736, 96);
    for (bool entered : {false, true}) {
        const QString state = entered ? "_enter.bmp" : "_leave.bmp";
        // PaintArrow needs a direction that IconFace's symbol does not pass, so a small lambda
        // supplies it. With square false the orb just shrinks under the pointer, and the theory
        // background shows around it.
        book.Add(ui + "arrow_left" + state,
                 IconFace(book, {theoryBack, arrowLeftAt}, QSize(49, 49), 49, BlueOrb,
                          [](QPainter& p, QPointF c, double r) { PaintArrow(p, c, r, false); }, entered, false),
                 TFileKind::Bmp);
        book.Add(ui + "arrow_right" + state,
                 IconFace(book, {theoryBack, arrowRightAt}, QSize(49, 49), 49, BlueOrb,
                          [](QPainter& p, QPointF c, double r) { PaintArrow(p, c, r, true); }, entered, false),
                 TFileKind::Bmp);
    }

    const QSize wide(89, 33);
    // Both states use the same size, surround and caption, so just the look changes between them.
    // FitFont gets the same input twice, and the text does not jump.
    auto addPair = [&](const TTextButton& button, const TLook& leave, const TLook& enter) {
        book.Add(ui + button.Name + "_leave.bmp",
                 TextFace(book, button.Surround, button.Size, button.Size, leave, button.Caption), TFileKind::Bmp);
        book.Add(ui + button.Name + "_enter.bmp",
                 TextFace(book, button.Surround, button.Size, button.Size, enter, button.Caption), TFileKind::Bmp);
    };
    // The help panel's picture lies 8 pixels above the panel's top edge.
    const TTextButton blueButtons[] = {
        {"lit", QSize(121, 33), {"Литература"}, {helpBack, QPoint(32, 96 + 8)}},
        {"about", QSize(137, 33), {"О программе"}, {helpBack, QPoint(208, 96 + 8)}},
        {"menu_help", wide, {"Меню"}, {helpBack, QPoint(408, 96 + 8)}},
        {"ready_reg", wide, {"Готово"}, {{}, {}, QColor(255, 255, 255)}},
        {"intro_preface", QSize(145, 25), {"Предисловие"}, {introBack, QPoint(24, 8)}},
        {"intro_goal", QSize(145, 25), {"Цель работы"}, {introBack, QPoint(176, 8)}},
        {"intro_terms", QSize(305, 25), {"Основные термины и понятия"}, {introBack, QPoint(328, 8)}},
        {"intro_cert", QSize(153, 25), {"Сертификация"}, {introBack, QPoint(640, 8)}},
        {"intro_menu", wide, {"Меню"}, {introBack, QPoint(704, 512)}},
    };
    for (const TTextButton& button : blueButtons) addPair(button, BlueLeave, PaleEnter);

    // The empty first field makes Backdrop choose the plain colour, and the empty point is there
    // to reach the third field by position. This is the one two-line caption among the text
    // buttons.
    addPair({"start", QSize(201, 81), {"Начать", "работу"}, {{}, {}, QColor(255, 255, 255)}}, DarkLeave, GreenEnter);

    // The quiz pages' picture lies one pixel right of and below the page's corner.
    const TTextButton theoryButtons[] = {
        {"theory_menu", wide, {"Меню"}, {theoryBack, QPoint(712, 464)}},
        {"quiz_answer", wide, {"Ответ"}, {theoryBack, QPoint(696 - 1, 472 - 1)}},
        {"jump_general", QSize(177, 17), {"Общие параметры"}, {theoryBack, QPoint(0, 8)}},
        {"jump_scheme", QSize(177, 17), {"Структурная схема"}, {theoryBack, QPoint(184, 8)}},
        {"jump_types", QSize(177, 17), {"Типы соединений"}, {theoryBack, QPoint(368, 8)}},
        {"jump_blocks", QSize(177, 17), {"Описание блоков"}, {theoryBack, QPoint(552, 8)}},
        {"bench_menu", wide, {"Меню"}, {benchBack, QPoint(696, 496)}},
        {"loop", QSize(113, 25), {"Шлейф"}, {benchBack, QPoint(104, 120)}},
        {"loop_ready", wide, {"Готово"}, {{}, {}, QColor(192, 220, 192)}},
        // The task's buttons lie over the globe picture of the "Блоки" group.
        {"task_ready", wide, {"Готово"}, {globe, QPoint(552 - 376, 360 - 144 - 16)}},
        {"task_menu", wide, {"Меню"}, {globe, QPoint(688 - 376, 360 - 144 - 16)}},
    };
    // The differences in the table turn window positions into picture positions: task_ready is
    // cropped from the globe at x 552 - 376 = 176 and y 360 - 144 - 16 = 200. If a picture moves
    // in its window, these offsets must follow.
    for (const TTextButton& button : theoryButtons) addPair(button, PaleYellowLeave, SilverEnter);

    // The plain ground behind the two test buttons; the result buttons in the same table are
    // cropped from their background picture instead.
    const QColor testPanel(160, 160, 160);
    const TTextButton testButtons[] = {
        {"test_ready", wide, {"Готово"}, {{}, {}, testPanel}},
        {"test_menu", wide, {"Меню"}, {{}, {}, testPanel}},
        {"result_yes", wide, {"Да"}, {resultBack, QPoint(56, 120)}},
        {"result_file", wide, {"В файл"}, {resultBack, QPoint(56, 176)}},
        {"result_no", wide, {"Нет"}, {resultBack, QPoint(296, 120)}},
    };
    for (const TTextButton& button : testButtons) addPair(button, PaleYellowLeave, GreyBlueEnter);
}

}  // namespace ortex::art
