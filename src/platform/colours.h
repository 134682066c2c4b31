// The standard and system colours that the windows are described in.
#pragma once

#include <QColor>

namespace ortex::clr {

// Supplies fixed colours as QColor values, each built from red, green and blue parts in the range
// 0 to 255 by the one helper here. Nothing is stored or shared, and the system colours are
// constants too, so they don't follow the desktop's theme or palette.
inline QColor Rgb(int r, int g, int b) { return QColor(r, g, b); }

// Equal to Menu but written out separately, so changing one leaves the other as it is.
inline QColor BtnFace() { return Rgb(240, 240, 240); }
inline QColor BtnShadow() { return Rgb(160, 160, 160); }
inline QColor BtnHighlight() { return Rgb(255, 255, 255); }
inline QColor Highlight() { return Rgb(0, 120, 215); }
inline QColor HighlightText() { return Rgb(255, 255, 255); }
inline QColor WindowText() { return Rgb(0, 0, 0); }
inline QColor WindowFrame() { return Rgb(100, 100, 100); }
inline QColor InfoBk() { return Rgb(255, 255, 225); }
inline QColor InfoText() { return Rgb(0, 0, 0); }
inline QColor Menu() { return Rgb(240, 240, 240); }
inline QColor Desktop() { return Rgb(0, 0, 0); }
inline QColor Navy() { return Rgb(0, 0, 128); }
inline QColor Maroon() { return Rgb(128, 0, 0); }
inline QColor Olive() { return Rgb(128, 128, 0); }
inline QColor Yellow() { return Rgb(255, 255, 0); }
inline QColor White() { return Rgb(255, 255, 255); }
inline QColor Black() { return Rgb(0, 0, 0); }
inline QColor SkyBlue() { return Rgb(166, 202, 240); }
inline QColor MoneyGreen() { return Rgb(192, 220, 192); }
inline QColor Cream() { return Rgb(255, 251, 240); }

}  // namespace ortex::clr
