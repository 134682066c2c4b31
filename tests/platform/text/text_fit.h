// Whether the text a label shows fits inside it, for the tests that look for cut-off texts.
#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>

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

}  // namespace ortex::testing
