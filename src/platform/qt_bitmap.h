// Conversions between the program's 24-bit bitmaps and Qt images.
#pragma once

#include <QImage>

#include "platform/bitmap.h"

namespace ortex {

// A deep copy of the bitmap as a QImage (QImage::Format_BGR888).
QImage ToQImage(const TBitmap& bitmap);
// Any QImage converted to 24 bits per pixel.
TBitmap FromQImage(const QImage& image);

}  // namespace ortex
