// The raised-text label.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace ortex {

// Draws its text three times: a one-pixel copy up and to the left in the highlight colour, one
// down and to the right in the shadow colour, and the text in the font colour on top. The text
// always wraps within the label (at word boundaries). A label that is not transparent fills its
// rectangle with its parent's colour first.
class TLabel3DF : public QWidget {
    Q_OBJECT
public:
    explicit TLabel3DF(QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    QString Caption() const { return FCaption; }
    void SetFontColour(const QColor& colour);
    void SetHighlightColour(const QColor& colour);  // default: the system highlight colour
    void SetShadowColour(const QColor& colour);     // default: the system button-shadow colour
    void SetTransparent(bool transparent);
    bool Transparent() const { return FTransparent; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString FCaption;
    QColor FFontColour;
    QColor FHighlight;
    QColor FShadow;
    bool FTransparent = false;
};

}  // namespace ortex
