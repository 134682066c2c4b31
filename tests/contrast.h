// Readability of text as drawn: the contrast ratio of two colours, as readability is usually
// measured (relative luminance of sRGB colours; 4.5 : 1 is the usual floor for body text).
#pragma once

#include <QColor>
#include <algorithm>
#include <cmath>

namespace ortex {

inline double Luminance(QRgb rgb) {
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

inline double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace ortex
