// Font faces of the windows mapped to installed fonts with Cyrillic glyphs.
#include "platform/fonts.h"

#include <map>
#include <tuple>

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
    // The windows ask for a handful of fonts over and over (a quiz asks for the same one for each
    // of its boxes): each is made once and handed out as a copy, which shares the made font's data
    // until the caller changes it. Fonts are made on the GUI thread only. The store is never
    // destroyed: a font measured through a copy holds engines of the application's font cache,
    // which is gone by the time static objects are destroyed.
    using TKey = std::tuple<QString, int, unsigned>;
    static auto* const stored = new std::map<TKey, QFont>();
    std::map<TKey, QFont>& made = *stored;
    TKey key{face, pixelHeight, styles};
    const auto found = made.find(key);
    if (found != made.end()) return found->second;
    QFont font(MapFontFace(face));
    font.setPixelSize(pixelHeight > 0 ? pixelHeight : 11);
    const bool heavy = face.compare(QLatin1String("Arial Black"), Qt::CaseInsensitive) == 0;
    font.setWeight(heavy ? QFont::Black : (styles & fsBold) ? QFont::Bold : QFont::Normal);
    font.setItalic((styles & fsItalic) != 0);
    font.setUnderline((styles & fsUnderline) != 0);
    font.setStyleStrategy(QFont::PreferAntialias);
    made.emplace(std::move(key), font);
    return font;
}

}  // namespace ortex
