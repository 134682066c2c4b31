// Conversions between the program's 24-bit bitmaps and Qt images.
#include "platform/qt_bitmap.h"

#include <cstring>

namespace ortex {

QImage ToQImage(const TBitmap& bitmap) {
    if (bitmap.Empty()) return {};
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_BGR888);
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::memcpy(image.scanLine(y), bitmap.ScanLine(y), static_cast<size_t>(bitmap.BytesPerLine()));
    }
    return image;
}

TBitmap FromQImage(const QImage& image) {
    if (image.isNull()) return {};
    const QImage converted = image.convertToFormat(QImage::Format_BGR888);
    TBitmap bitmap(converted.width(), converted.height());
    for (int y = 0; y < converted.height(); ++y) {
        std::memcpy(bitmap.ScanLine(y), converted.constScanLine(y), static_cast<size_t>(bitmap.BytesPerLine()));
    }
    return bitmap;
}

}  // namespace ortex
