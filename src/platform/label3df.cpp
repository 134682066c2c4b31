// The raised-text label: highlight copy up-left, shadow copy down-right, the text on top.
#include "platform/label3df.h"

#include <QPainter>

#include "platform/colours.h"
#include "platform/line_breaks.h"

namespace ortex {

TLabel3DF::TLabel3DF(QWidget* parent)
    : QWidget(parent),
      FFontColour(clr::WindowText()),
      FHighlight(clr::BtnHighlight()),
      FShadow(clr::BtnShadow()) {}

void TLabel3DF::SetCaption(const QString& caption) {
    FCaption = caption;
    update();
}

void TLabel3DF::SetFontColour(const QColor& colour) {
    FFontColour = colour;
    update();
}

void TLabel3DF::SetHighlightColour(const QColor& colour) {
    FHighlight = colour;
    update();
}

void TLabel3DF::SetShadowColour(const QColor& colour) {
    FShadow = colour;
    update();
}

void TLabel3DF::SetTransparent(bool transparent) {
    FTransparent = transparent;
    update();
}

void TLabel3DF::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!FTransparent) {
        const QWidget* owner = parentWidget() ? parentWidget() : this;
        painter.fillRect(rect(), owner->palette().color(QPalette::Window));
    }
    // The text sits one pixel in from every edge so that both copies stay inside the label. That
    // rectangle places and wraps the text but cuts nothing: only the label's own edges do, so a
    // label one line high still shows the descenders of its last row.
    const QRect textRect = rect().adjusted(1, 1, -1, -1);
    const QString text = WithLineFeeds(FCaption);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip;
    painter.setFont(font());
    painter.setPen(FHighlight);
    painter.drawText(textRect.translated(-1, -1), flags, text);
    painter.setPen(FShadow);
    painter.drawText(textRect.translated(1, 1), flags, text);
    painter.setPen(FFontColour);
    painter.drawText(textRect, flags, text);
}

}  // namespace ortex
