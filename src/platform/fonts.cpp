// Font faces of the windows mapped to installed fonts with Cyrillic glyphs.
#include "platform/fonts.h"

namespace ortex {

// Builds a QFont from a requested face, pixel height and style bits; face names match in any case,
// and an unlisted one passes through unchanged.
QString MapFontFace(const QString& face) {
    const QString key = face.toLower();
    if (key == QLatin1String("ms sans serif") || key == QLatin1String("arial")) {
        return QStringLiteral("Liberation Sans");
    }
    if (key == QLatin1String("arial black")) return QStringLiteral("DejaVu Sans");
    if (key == QLatin1String("times new roman")) return QStringLiteral("Liberation Serif");
    return face;
}

QFont MakeFont(const QString& face, int pixelHeight, unsigned styles) {
    QFont font(MapFontFace(face));
    // QFont rejects a pixel size of zero or below, so such heights become 11.
    font.setPixelSize(pixelHeight > 0 ? pixelHeight : 11);
    // Tests the requested face, because the mapped name no longer shows the heaviness; Black then
    // wins over fsBold.
    const bool heavy = face.compare(QLatin1String("Arial Black"), Qt::CaseInsensitive) == 0;
    font.setWeight(heavy ? QFont::Black : (styles & fsBold) ? QFont::Bold : QFont::Normal);
    font.setItalic((styles & fsItalic) != 0);
    font.setUnderline((styles & fsUnderline) != 0);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

}  // namespace ortex
