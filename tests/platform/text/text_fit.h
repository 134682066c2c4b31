// Whether the text a label shows fits inside it, for the tests that look for cut-off texts.
#pragma once

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace ortex::testing {

// The room a one-line text needs in the label's font.
inline QSize TextNeeds(const QWidget* label, const QString& text) {
    const QFontMetrics metrics(label->font());
    return {metrics.horizontalAdvance(text), metrics.height()};
}

// "Label1 "-13,7 Дб" needs 111 x 31, has 81 x 32" for a label too small for its text; empty when
// it fits.
inline QString CutOff(const QLabel* label) {
    const QSize needs = TextNeeds(label, label->text());
    const QSize has = label->contentsRect().size();
    if (has.width() >= needs.width() && has.height() >= needs.height()) return {};
    return QStringLiteral("%1 \"%2\" needs %3 x %4, has %5 x %6")
        .arg(label->objectName(), label->text())
        .arg(needs.width())
        .arg(needs.height())
        .arg(has.width())
        .arg(has.height());
}

// Every plain label in the window that is too small for its text.
inline QStringList CutOffLabels(const QWidget* window) {
    QStringList cut;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        const QString problem = CutOff(label);
        if (!problem.isEmpty()) cut << problem;
    }
    return cut;
}

// The pixels of two images of one size that differ clearly: ink that one shows and the other not.
inline int DifferingPixels(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            const int difference = std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                             std::abs(p.blue() - q.blue())});
            if (difference > 96) ++count;
        }
    return count;
}

// The ink of a one-line text drawn alone in the font and colour, on a background of the colour:
// what a place that shows the whole text adds to it.
inline int InkOf(const QString& text, const QFont& font, const QColor& colour, const QColor& background) {
    const QFontMetrics metrics(font);
    QImage blank(metrics.horizontalAdvance(text) + 4, metrics.height() + 4, QImage::Format_RGB32);
    blank.fill(background);
    QImage drawn = blank;
    {
        QPainter painter(&drawn);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(2, 2 + metrics.ascent(), text);
    }
    return DifferingPixels(blank, drawn);
}

}  // namespace ortex::testing
