// Small controls and helpers that the windows are built from.
#pragma once

#include <QCheckBox>
#include <QClipboard>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/picture.h"

class QStyleOptionGroupBox;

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

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A plain label. With AutoSize, on by default, it takes the size of its text whenever the text or
// the font changes, so that a text the program puts in always shows whole; an empty text keeps
// the height of a line and the width of a blank. Without AutoSize it keeps the size it is given.
// The text is set through SetCaption. As Qt's own controls do, the label measures its text only
// once polished: when it is polished, and at every new text or font after; before that a new
// text asks for the polish (which a form not shown yet holds until its first showing:
// TForm::SettleFonts).
class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    void SetAutoSize(bool autoSize);
    bool AutoSize() const { return FAutoSize; }
    // The size of the text in the label's font, with the label's margins.
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FitToText();

    bool FAutoSize = true;
};

// A radio button that takes a click anywhere in its rectangle. Qt's own takes it only on the
// indicator and the text, so a click in the row beside a short option would pick nothing.
class TRadioButton : public QRadioButton {
    Q_OBJECT
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// A check box that takes a click anywhere in its rectangle, for the same reason.
class TCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// A group box whose caption may have several lines (LF or CR LF). The first line sits in the
// gap of the frame as usual; each further line is drawn below it, ending where the first ends,
// so that the controls standing in the box at its left do not hide it, and just clear of the
// line above, so that it keeps clear of the controls beneath.
//
// As Qt's other controls measure their text only once polished, the box measures its caption for
// its frame (the gap, and the margins of the area inside) once polished: a caption set before
// that is its title() at once, and the frame is made to fit it when the box is polished, in the
// font it has by then (which a form not shown yet holds until its first showing:
// TForm::SettleFonts). Until then the frame is that of a box without a caption.
//
// A box filled with a plain colour of its own keeps what it draws (its face, frame and caption;
// not its controls) and paints it again from there, pixel for pixel, for as long as nothing that
// drawing depends on has changed: the style stretches a picture for the frame and lays the
// caption out anew at every paint, most of the first paint of a window of boxes. What is kept is
// drawn by the first paint that needs it, so a window drawn once ahead of its showing (the
// lesson's preparation of hidden windows) shows its boxes from there. Only the rim and the
// caption are kept as pixels; the plain middle is one colour.
class TGroupBox : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;

    // How many times the box has had the style draw it, to paint or to keep; tests read it.
    int StyleDrawings() const { return FStyleDrawings; }

protected:
    bool event(QEvent* event) override;
    void initStyleOption(QStyleOptionGroupBox* option) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct TKept;
    // What the style draws for the box, with the further caption lines.
    void DrawBox(QPainter& painter, const QStyleOptionGroupBox& option);

    std::shared_ptr<const TKept> FKept;  // shared: the type stays incomplete here
    int FStyleDrawings = 0;
};

// A box of several lines of plain text. Its text is laid out in its font only once it is
// polished: text put in before that is in its document, readable at once (toPlainText), and laid
// out, once, when the box is polished, in the font it has by then (which a form not shown yet
// holds until its first showing: TForm::SettleFonts). Until then its lines have no place on the
// box (the document's layout answers an empty rectangle for a block).
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
};

// A picture area: draws its picture unscaled from its top-left corner, clipped to its area.
// It takes no input unless made interactive.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    // Loads a picture file by its extension. On failure throws and keeps the previous picture.
    void LoadFromFile(const std::string& path);
    // The same load with the same errors, the file read and checked now, but a JPEG picture's
    // pixels decoded only when the area is first drawn or read (Picture): for a picture that
    // nobody sees yet. What is shown is the file as it was read here.
    void LoadFromFileLater(const std::string& path);
    // Shows a picture stored with the windows (a Qt resource path such as ":/ui/theory_back.jpg").
    // A name that is not stored throws at once; the decoding waits until the picture is first
    // drawn or read, so that windows nobody has opened yet cost neither start-up time nor memory.
    void LoadStored(const QString& resource);
    void SetPicture(const TPicture& picture);
    const TPicture& Picture() const;
    // Lets go of a decoded stored picture, which is decoded again when next drawn or read: for a
    // window that nobody sees. A picture loaded from a file or set stays.
    void ReleaseStoredPicture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Present(std::shared_ptr<const TPicture> picture);  // without a repaint

    QString FPendingResource;  // a stored picture not decoded yet
    std::unique_ptr<TCheckedPicture> FPendingFile;  // a picture file read, not decoded yet
    QString FStoredResource;   // the stored picture shown, decoded or not
    std::shared_ptr<const TPicture> FPicture;
    QImage FImage;  // drawn straight from FPicture's bytes
};

// Decodes a picture stored with the windows through the program's own decoders. The decoded
// picture is shared by every user while one holds it, and decoded again after the last has let
// go. Throws EFileError for a name that is not stored and EPictureError for damaged data.
std::shared_ptr<const TPicture> SharedStoredPicture(const QString& resource);
// The same, for a caller that copies what it needs at once.
TPicture StoredPicture(const QString& resource);

// A single-line text field whose typed characters pass through a key handler first. The
// handler gets every character a key types, control characters such as Ctrl+V's 0x16 included
// (8 for backspace, 13 for Enter), and may replace it, or set it to 0 to discard it. Keys that
// type no character (arrows, Delete) are left to the field.
//
// With an input filter set, text that enters the field any other way keeps only the characters
// the filter accepts: the paste keys that type no character (Shift+Insert), the context menu's
// paste, the middle button's paste of the selection, a drop and an input method's commit. A text
// of which nothing is accepted changes nothing, not even the selection it would have replaced.
// Any route beyond these (the context menu's submenu of control characters is removed) is
// refused whole by a validator built on the same filter.
//
// A field hidden inside a window that stays on screen (its panel hidden) gives up the focus when
// nothing else took it, so that its text cursor does not go on blinking, and waking the program,
// where nobody sees it.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);
    std::function<void(char16_t& key)> OnKeyPress;

    // Whether a character of inserted text may enter; 16-bit units, each judged on its own.
    using TInputFilter = std::function<bool(char16_t unit)>;
    void SetInputFilter(TInputFilter filter);
    // The characters of text that the input filter accepts, in order; all of it without a filter.
    QString Filtered(const QString& text) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Inserts what the filter keeps of the clipboard's text in place of the selection.
    void PasteFiltered(QClipboard::Mode mode);

    TInputFilter FInputFilter;
};

// An editable drop-down list. OnClick reports a pick from the list (mouse or keys in the open
// list, the arrow keys on the closed one) after its text has been replaced by the picked item.
// Typing into its edit field is no pick, even where Qt would report the typed text as one (Enter
// or leaving the field with an item's text); OnChange reports every change of the text shown,
// typed, completed or picked, so that the shown text is the one that counts. Typing completes an
// item's text inline, case-insensitively, as QComboBox's own completer does; the completer is
// made when the field is polished (or first gets the focus or a key). The field's text is
// readable at once and laid out first when the field is polished, in the font it is shown with.
class TComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TComboBox(QWidget* parent = nullptr);
    // Shows the text; a text already shown is left alone with its cursor and selection.
    void SetText(const QString& text);
    QString Text() const;
    // Appends the items with none of them picked: the field keeps its text, where QComboBox
    // would pick the first item of a list that was empty and show its text (measuring it in the
    // field's font, at once).
    void AddItemsUnpicked(const QStringList& items);
    // Draws the open list's items this many pixels high, whatever the style would choose. The
    // list's view and its delegate are only made when the list is first opened: a list that is
    // never opened costs neither.
    void SetItemHeight(int height);
    int ItemHeight() const { return FItemHeight; }
    std::function<void()> OnClick;
    std::function<void()> OnChange;

    void showPopup() override;

private:
    int FItemHeight = 0;  // 0: the style's height
    bool FItemHeightSet = false;  // whether the open list's view has taken FItemHeight
    // Above zero while the edit field's end of editing is being handled, when Qt reports a typed
    // item's text as activated.
    int FEditingFinished = 0;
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
