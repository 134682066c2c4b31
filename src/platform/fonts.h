// Font faces of the windows mapped to installed fonts with Cyrillic glyphs.
#pragma once

#include <QFont>
#include <QString>

namespace ortex {

enum TFontStyle : unsigned { fsNone = 0, fsBold = 1, fsItalic = 2, fsUnderline = 4 };

// "MS Sans Serif" and "Arial" map to Liberation Sans, "Arial Black" to DejaVu Sans (heavy),
// "Times New Roman" to Liberation Serif; others are used as named. pixelHeight is the
// character height in pixels.
QString MapFontFace(const QString& face);
QFont MakeFont(const QString& face, int pixelHeight, unsigned styles = fsNone);

}  // namespace ortex
