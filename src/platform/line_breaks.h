// Line breaks of the texts the windows put into labels and captions.
#pragma once

#include <QString>

namespace ortex {

// Texts come with CR LF, CR or LF line breaks; Qt's painter and labels break lines at LF only.
inline QString WithLineFeeds(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace ortex
