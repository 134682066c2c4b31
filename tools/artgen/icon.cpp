// The application icon: a glossy tile with the multiplexer's symbol, many inputs joined into one
// output, drawn afresh at each size so that the small images stay crisp.
#include <QLinearGradient>

#include <algorithm>

#include "artworks.h"

namespace ortex::art {

namespace {

QImage IconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Antialias(painter);
    const double s = size;
    const double line = std::max(1.0, s / 20);
    TFaceStyle tile{QColor(90, 190, 240), QColor(20, 110, 200), QColor(8, 50, 120), QColor(4, 26, 70),
                    QColor(120, 230, 255, 140), size <= 16 ? 110 : 160, s * 0.2};
    PaintFace(painter, QRectF(0, 0, s, s), tile);

    // The trapezoid of the multiplexer: tall on the input side, short on the output side.
    const double left = s * 0.36, right = s * 0.64;
    QPolygonF body({QPointF(left, s * 0.2), QPointF(right, s * 0.34), QPointF(right, s * 0.66), QPointF(left, s * 0.8)});
    const int inputs = size <= 16 ? 2 : size <= 32 ? 3 : 4;
    painter.setPen(QPen(QColor(255, 255, 255), line, Qt::SolidLine, Qt::FlatCap));
    for (int i = 0; i < inputs; ++i) {
        const double y = s * (0.3 + 0.4 * (inputs == 1 ? 0.5 : i / double(inputs - 1)));
        painter.drawLine(QPointF(s * 0.12, y), QPointF(left, y));
    }
    painter.setPen(QPen(QColor(255, 214, 60), line * 1.6, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(right, s * 0.5), QPointF(s * 0.88, s * 0.5));
    painter.setPen(QPen(QColor(0, 30, 80), std::max(1.0, line * 0.7), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient fill(0, s * 0.2, 0, s * 0.8);
    fill.setColorAt(0, QColor(255, 255, 255));
    fill.setColorAt(1, QColor(200, 226, 250));
    painter.setBrush(fill);
    painter.drawPolygon(body);
    return image;
}

}  // namespace

void DrawIcon(TArtBook& book) {
    for (int size : {16, 32, 48, 128})
        book.Add(QString("resources/ui/icon_%1.png").arg(size), IconImage(size), TFileKind::Png);
    for (int size : {16, 32})
        book.Add(QString("resources/ui/icon_%1_8bit.png").arg(size), IconImage(size), TFileKind::Png8);
}

}  // namespace ortex::art
