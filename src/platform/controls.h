// Small controls and helpers that the windows are built from.
#pragma once

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/picture.h"

namespace ortex {

// Gives a widget its designer name, parent and geometry (left, top, width, height).
template <class W>
W* Place(W* widget, QWidget* parent, const char* name, int left, int top, int width, int height) {
    widget->setParent(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

// Fills the widget's background with a colour of its own.
void SetColour(QWidget* widget, const QColor& colour);
// Sets the colour of the widget's text.
void SetFontColour(QWidget* widget, const QColor& colour);

// A panel: a filled rectangle with a one-pixel raised edge that holds other controls.
class TPanel : public QFrame {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr, const QColor& colour = QColor(240, 240, 240));
};

// A picture area: draws its picture unscaled from its top-left corner, clipped to its area.
// It takes no input unless made interactive.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    // Loads a picture file by its extension. On failure throws and keeps the previous picture.
    void LoadFromFile(const std::string& path);
    // Loads a picture stored with the windows (a Qt resource path such as ":/ui/form2_back.jpg").
    void LoadStored(const QString& resource);
    void SetPicture(const TPicture& picture);
    const TPicture& Picture() const { return FPicture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TPicture FPicture;
    QImage FImage;
};

// Decodes a picture stored with the windows through the program's own decoders. The decoded
// pictures are kept, since they never change during a run. Throws EPictureError.
const TPicture& StoredPicture(const QString& resource);

// A single-line text field whose typed characters pass through a key handler first. The
// handler gets the character (8 for backspace, 13 for Enter) and may replace it with 0 to
// discard it. Other editing keys (arrows, Delete, paste) are left to the field.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);
    std::function<void(char16_t& key)> OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// An editable drop-down list that reports a pick (mouse or arrow keys) after its text has been
// replaced by the picked item; typing into it reports nothing.
class TComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TComboBox(QWidget* parent = nullptr);
    void SetText(const QString& text);
    QString Text() const;
    std::function<void()> OnClick;
};

// A message-driven repeating timer whose handler runs through the event binding.
class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* parent = nullptr, int intervalMs = 1000);
    void SetEnabled(bool enabled);
    bool Enabled() const { return FTimer.isActive(); }
    void SetInterval(int ms) { FTimer.setInterval(ms); }
    std::function<void()> OnTimer;

private:
    QTimer FTimer;
};

}  // namespace ortex
