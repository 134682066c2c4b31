// Small controls and helpers that the windows are built from.
#include "platform/controls.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QValidator>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "platform/binding.h"
#include "platform/errors.h"
#include "platform/line_breaks.h"
#include "platform/qt_bitmap.h"

namespace ortex {

namespace {

// The last palette made with three of its roles given one colour: from which palette, with which
// colour. Controls built one after another in the same parent start from equal palettes and
// mostly take the same colour (a quiz page's fifteen white boxes), and then the palette made for
// the first is set again, a copy sharing its data, instead of a new one for each.
class TColouredPalette {
public:
    explicit TColouredPalette(std::array<QPalette::ColorRole, 3> roles) : FRoles(roles) {}

    QPalette Made(const QPalette& from, const QColor& colour) {
        if (!FValid || colour != FColour || from.resolveMask() != FFrom.resolveMask() || from != FFrom) {
            QPalette palette = from;
            for (QPalette::ColorRole role : FRoles) palette.setColor(role, colour);
            FFrom = from;
            FColour = colour;
            FMade = palette;
            FValid = true;
        }
        return FMade;
    }

private:
    const std::array<QPalette::ColorRole, 3> FRoles;
    QPalette FFrom;
    QColor FColour;
    QPalette FMade;
    bool FValid = false;
};

}  // namespace

void SetColour(QWidget* widget, const QColor& colour) {
    static TColouredPalette last({QPalette::Window, QPalette::Base, QPalette::Button});  // the GUI thread's
    widget->setPalette(last.Made(widget->palette(), colour));
    widget->setAutoFillBackground(true);
}

void SetFontColour(QWidget* widget, const QColor& colour) {
    static TColouredPalette last({QPalette::WindowText, QPalette::Text, QPalette::ButtonText});
    widget->setPalette(last.Made(widget->palette(), colour));
}

TPanel::TPanel(QWidget* parent, const QColor& colour) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    SetColour(this, colour);
}

// The raised edge one pixel wide draws the pixels the style draws for it (the light line along
// the top and the left, the dark one along the bottom and the right) as four rectangles, each
// under a clip of its own. The style draws lines, which go through the panel's clip, its region
// less its opaque controls, pixel by pixel: the cover's panel spent on its edge as much as on a
// picture. Other frames, and scales where the style widens its lines, are the style's.
void TPanel::paintEvent(QPaintEvent* event) {
    const QRect edge = frameRect();
    if (frameStyle() != (QFrame::Panel | QFrame::Raised) || lineWidth() != 1 || devicePixelRatioF() != 1 ||
        edge.width() < 2 || edge.height() < 2) {
        QFrame::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QColor light = palette().light().color(), dark = palette().dark().color();
    const std::pair<QRect, QColor> sides[] = {
        {QRect(edge.left(), edge.top(), edge.width() - 1, 1), light},
        {QRect(edge.left(), edge.top() + 1, 1, edge.height() - 2), light},
        {QRect(edge.left(), edge.bottom(), edge.width(), 1), dark},
        {QRect(edge.right(), edge.top(), 1, edge.height() - 1), dark}};
    for (const auto& [side, colour] : sides) {
        painter.setClipRect(side);
        painter.fillRect(side, colour);
    }
}

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(false);
}

void TLabel::SetCaption(const QString& caption) {
    setText(WithLineFeeds(caption));
    FitToText();
}

void TLabel::SetAutoSize(bool autoSize) {
    FAutoSize = autoSize;
    FitToText();
}

QSize TLabel::sizeHint() const {
    const QString shown = text().isEmpty() ? QStringLiteral(" ") : text();
    const QSize textSize = fontMetrics().size(Qt::TextExpandTabs, shown);
    const QMargins margins = contentsMargins();
    return textSize + QSize(margins.left() + margins.right() + 2 * margin(),
                            margins.top() + margins.bottom() + 2 * margin());
}

void TLabel::FitToText() {
    if (!FAutoSize) return;
    // Measured in its final font, as Qt's own controls measure: once polished. Polishing it sizes
    // it (event), unless its form holds the polish until it is shown.
    if (!testAttribute(Qt::WA_WState_Polished)) {
        ensurePolished();
        return;
    }
    resize(sizeHint());
}

bool TLabel::event(QEvent* event) {
    const bool handled = QLabel::event(event);
    if (event->type() == QEvent::Polish) FitToText();
    return handled;
}

void TLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) FitToText();
}

bool TGroupBox::event(QEvent* event) {
    const bool handled = QGroupBox::event(event);
    // The frame was worked out without the caption until now: it is worked out again as a new
    // style would have it, with the caption in the font the box has now.
    if (event->type() == QEvent::Polish && !title().isEmpty()) {
        QEvent change(QEvent::StyleChange);
        QGroupBox::changeEvent(&change);
    }
    return handled;
}

void TGroupBox::initStyleOption(QStyleOptionGroupBox* option) const {
    QGroupBox::initStyleOption(option);
    // Without a caption the style measures no text for the frame.
    if (!testAttribute(Qt::WA_WState_Polished)) {
        option->text.clear();
        option->subControls &= ~QStyle::SC_GroupBoxLabel;
    }
}

namespace {

// The layout of plain text that lays out nothing while held: the changes meanwhile are laid out
// together, as one change of the whole text, when it lets go.
class THeldTextLayout : public QPlainTextDocumentLayout {
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

    bool Held() const { return FHeld; }
    void Release() {
        FHeld = false;
        if (std::exchange(FChanged, false)) {
            QPlainTextDocumentLayout::documentChanged(0, 0, document()->characterCount());
        }
    }

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override {
        if (FHeld) {
            FChanged = true;
            return;
        }
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    }
    // The base lays out a block it is asked about (as a text cursor asks for its place when it
    // moves); a block not laid out yet has no lines while held, and so no place.
    QRectF blockBoundingRect(const QTextBlock& block) const override {
        if (FHeld && block.isValid() && block.layout()->lineCount() == 0) return {};
        return QPlainTextDocumentLayout::blockBoundingRect(block);
    }

private:
    bool FHeld = true;
    bool FChanged = false;
};

}  // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    auto* document = new QTextDocument(this);
    document->setDocumentLayout(new THeldTextLayout(document));
    document->setDefaultFont(font());
    setDocument(document);
}

bool TMemo::event(QEvent* event) {
    const bool handled = QPlainTextEdit::event(event);
    if (event->type() != QEvent::Polish) return handled;
    auto* layout = dynamic_cast<THeldTextLayout*>(document()->documentLayout());
    if (layout != nullptr && layout->Held()) {
        // In the font the box has now, whose notice may still be on its way.
        document()->setDefaultFont(font());
        layout->Release();
    }
    return handled;
}

namespace {

// What a box's drawing depends on, as far as it can be told before drawing.
struct TGroupBoxLook {
    QString Title;
    QSize Size;  // in device pixels
    int Scale = 1;
    int Dpi = 0;
    const QStyle* Style = nullptr;
    QFont Font;
    // The colours of the colour group in use, of the roles listed (all of them, unless the style
    // is known to use fewer).
    std::vector<std::pair<QPalette::ColorRole, QBrush>> Colours;
    QPalette::ColorRole Background = QPalette::Window;
    QPalette::ColorRole Foreground = QPalette::WindowText;
    QStyle::State State;
    Qt::LayoutDirection Direction = Qt::LeftToRight;
    QStyle::SubControls SubControls;
    QStyle::SubControls ActiveSubControls;
    QStyleOptionFrame::FrameFeatures Features;
    Qt::Alignment TextAlignment;
    QColor TextColor;
    int LineWidth = 0;
    int MidLineWidth = 0;

    bool operator==(const TGroupBoxLook& other) const {
        return Title == other.Title && Size == other.Size && Scale == other.Scale && Dpi == other.Dpi &&
               Style == other.Style && Font == other.Font && Colours == other.Colours &&
               Background == other.Background && Foreground == other.Foreground && State == other.State &&
               Direction == other.Direction && SubControls == other.SubControls &&
               ActiveSubControls == other.ActiveSubControls && Features == other.Features &&
               TextAlignment == other.TextAlignment && TextColor == other.TextColor &&
               LineWidth == other.LineWidth && MidLineWidth == other.MidLineWidth;
    }
};

// The image a widget's painter draws into, when it draws into one at whole pixels and a whole
// scale (a backing store, a pixmap or an image, unrotated and unscaled beyond the scale), 32 bits
// a pixel, opaque or with an alpha channel (as at an X server): an opaque kept drawing is copied
// there as it is. nullptr otherwise.
const QImage* PlainTarget(QPainter& painter, int& scale) {
    QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster) return nullptr;
    QPaintDevice* device = engine->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image) return nullptr;
    const auto* image = static_cast<const QImage*>(device);
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied) {
        return nullptr;
    }
    const qreal ratio = image->devicePixelRatio();
    scale = qRound(ratio);
    const QTransform toDevice = painter.deviceTransform();
    if (scale < 1 || ratio != scale || toDevice.type() > QTransform::TxScale || toDevice.m11() != scale ||
        toDevice.m22() != scale || toDevice.dx() != std::floor(toDevice.dx()) ||
        toDevice.dy() != std::floor(toDevice.dy())) {
        return nullptr;
    }
    return image;
}

// The largest rectangle of one colour about the middle of a drawing, grown from its middle
// pixel along the middle row and then row by row, with its edges on whole multiples of scale;
// empty where there is none worth keeping apart. A box's frame has a plain middle.
QRect PlainMiddle(const QImage& image, int scale) {
    const int width = image.width(), height = image.height();
    if (width < 3 || height < 3) return {};
    const auto row = [&](int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y)); };
    const int middleY = height / 2;
    const QRgb colour = row(middleY)[width / 2];
    int left = width / 2, right = width / 2;
    while (left > 0 && row(middleY)[left - 1] == colour) --left;
    while (right + 1 < width && row(middleY)[right + 1] == colour) ++right;
    const auto plain = [&](int y) {
        const QRgb* pixels = row(y);
        return std::all_of(pixels + left, pixels + right + 1,
                           [colour](QRgb pixel) { return pixel == colour; });
    };
    int top = middleY, bottom = middleY;
    while (top > 0 && plain(top - 1)) --top;
    while (bottom + 1 < height && plain(bottom + 1)) ++bottom;
    const auto up = [scale](int at) { return (at + scale - 1) / scale * scale; };
    const auto down = [scale](int at) { return at / scale * scale; };
    const QRect middle(QPoint(up(left), up(top)), QPoint(down(right + 1) - 1, down(bottom + 1) - 1));
    // A small one saves less than the pieces around it cost.
    if (middle.width() * middle.height() < width * height / 4) return {};
    return middle;
}

}  // namespace

// The drawing kept: its rim as up to four pieces of pixels around a plain middle of one colour
// (or one piece, the whole, where it has none).
struct TGroupBox::TKept {
    TGroupBoxLook Look;
    std::vector<std::pair<QPoint, QImage>> Pieces;  // at their places in the box
    QRect Middle;
    QColor MiddleColour;
};

void TGroupBox::DrawBox(QPainter& painter, const QStyleOptionGroupBox& given) {
    ++FStyleDrawings;
    const QStringList lines = WithLineFeeds(title()).split(QLatin1Char('\n'));
    if (lines.size() < 2) {
        style()->drawComplexControl(QStyle::CC_GroupBox, &given, &painter, this);
        return;
    }
    // The style draws the frame with its gap and the first line in it.
    QStyleOptionGroupBox option = given;
    option.text = lines.first();
    style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
    const QRect first =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    const QFontMetrics metrics(font());
    const int firstEnd = first.center().x() + metrics.horizontalAdvance(lines.first()) / 2;
    QPalette colours = palette();
    if (option.textColor.isValid()) colours.setColor(QPalette::WindowText, option.textColor);
    // The further lines stand closer than the font's line spacing, so that they keep clear of
    // the controls beneath: two empty rows from the lowest descender of a line to the capitals of
    // the next. The style centres the first line in its rectangle.
    const int firstTop = first.top() + (first.height() - metrics.height()) / 2;
    const int step = static_cast<int>(std::ceil(metrics.capHeight())) + metrics.descent() + 2;
    for (int i = 1; i < lines.size(); ++i) {
        const int width = metrics.horizontalAdvance(lines[i]);
        const QRect line(std::max(0, firstEnd - width), firstTop + i * step, width, metrics.height());
        style()->drawItemText(&painter, line, Qt::AlignLeft | Qt::AlignTop, colours, isEnabled(),
                              lines[i], QPalette::WindowText);
    }
}

void TGroupBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    int scale = 1;
    const QImage* target = PlainTarget(painter, scale);
    const QBrush face = palette().brush(backgroundRole());
    // Kept only over a face of its own, one plain opaque colour that Qt fills in first: then the
    // drawing's pixels do not depend on what lies beneath the box.
    if (target == nullptr || !autoFillBackground() || face.style() != Qt::SolidPattern ||
        face.color().alpha() != 255 || testAttribute(Qt::WA_StyleSheet) || width() <= 0 || height() <= 0) {
        DrawBox(painter, option);
        return;
    }
    TGroupBoxLook look;
    look.Title = title();
    look.Size = size() * scale;
    look.Scale = scale;
    look.Dpi = logicalDpiY();
    look.Style = style();
    look.Font = font();
    look.Background = backgroundRole();
    look.Foreground = foregroundRole();
    look.Direction = option.direction;
    look.SubControls = option.subControls;
    look.ActiveSubControls = option.activeSubControls;
    look.Features = option.features;
    look.TextAlignment = option.textAlignment;
    look.TextColor = option.textColor;
    look.LineWidth = option.lineWidth;
    look.MidLineWidth = option.midLineWidth;
    const QPalette& colours = option.palette;
    // Fusion draws a box without a check box from its enabled state, its face and its text
    // colour alone: not from the pointer over it, its focus or its window's activation, which
    // change the other state flags and the colour group in use.
    if (!isCheckable() && style()->name() == QLatin1String("fusion")) {
        look.State = option.state & QStyle::State_Enabled;
        for (const QPalette::ColorRole role : {backgroundRole(), foregroundRole(), QPalette::WindowText}) {
            look.Colours.emplace_back(role, colours.brush(role));
        }
    } else {
        look.State = option.state;
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colourRole = static_cast<QPalette::ColorRole>(role);
            look.Colours.emplace_back(colourRole, colours.brush(colourRole));
        }
    }
    if (FKept == nullptr || !(FKept->Look == look)) {
        FKept.reset();
        // Drawn opaque: over an opaque face the style draws the same pixels into an image with an
        // alpha channel, so that one drawing serves targets of both kinds.
        QImage whole(look.Size, QImage::Format_RGB32);
        whole.setDevicePixelRatio(scale);
        const int dotsPerMeter = qRound(look.Dpi / 0.0254);
        whole.setDotsPerMeterX(dotsPerMeter);
        whole.setDotsPerMeterY(dotsPerMeter);
        {
            QStylePainter drawing(&whole, this);
            // As a painter of the box itself starts (QWidget::initPainter), on the face Qt fills in.
            drawing.setPen(QPen(palette().brush(foregroundRole()), 1));
            drawing.setBackground(face);
            drawing.setFont(QFont(font(), this));
            drawing.fillRect(rect(), face);
            DrawBox(drawing, option);
        }
        auto kept = std::make_shared<TKept>();
        kept->Look = std::move(look);
        const QRect middle = PlainMiddle(whole, scale);
        const auto keep = [&](const QRect& pixels) {
            if (pixels.isEmpty()) return;
            QImage piece = whole.copy(pixels);
            piece.setDevicePixelRatio(scale);
            kept->Pieces.emplace_back(pixels.topLeft() / scale, std::move(piece));
        };
        if (middle.isEmpty()) {
            keep(whole.rect());
        } else {
            const QRect all = whole.rect();
            keep(QRect(0, 0, all.width(), middle.top()));
            keep(QRect(0, middle.bottom() + 1, all.width(), all.height() - middle.bottom() - 1));
            keep(QRect(0, middle.top(), middle.left(), middle.height()));
            keep(QRect(middle.right() + 1, middle.top(), all.width() - middle.right() - 1, middle.height()));
            kept->Middle = QRect(middle.topLeft() / scale, middle.size() / scale);
            kept->MiddleColour = QColor::fromRgb(whole.pixel(middle.topLeft()));
        }
        FKept = std::move(kept);
    }
    for (const auto& [at, piece] : FKept->Pieces) painter.drawImage(at, piece);
    if (!FKept->Middle.isEmpty()) painter.fillRect(FKept->Middle, FKept->MiddleColour);
}

TImage::TImage(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TImage::Present(std::shared_ptr<const TPicture> picture) {
    FPicture = std::move(picture);
    const TBitmap& bitmap = FPicture->Image;
    FImage = bitmap.Empty() ? QImage()
                            : QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(),
                                     bitmap.BytesPerLine(), QImage::Format_BGR888);
}

void TImage::SetPicture(const TPicture& picture) {
    FPendingFile.reset();
    FPendingResource.clear();
    FStoredResource.clear();
    Present(std::make_shared<const TPicture>(picture));
    update();
}

void TImage::LoadFromFile(const std::string& path) {
    // Decoding first: a failure leaves the previous picture on screen.
    TPicture picture = LoadPictureFile(path);
    FPendingFile.reset();
    FPendingResource.clear();
    FStoredResource.clear();
    Present(std::make_shared<const TPicture>(std::move(picture)));
    update();
}

void TImage::LoadFromFileLater(const std::string& path) {
    // Checked first: a failure leaves the previous picture on screen.
    auto checked = std::make_unique<TCheckedPicture>(CheckPictureFile(path));
    FPendingResource.clear();
    FStoredResource.clear();
    FPicture.reset();
    FImage = QImage();
    FPendingFile = std::move(checked);
    update();
}

void TImage::LoadStored(const QString& resource) {
    if (!QFile::exists(resource)) {
        throw EFileError("Не найден рисунок \"" + resource.toStdString() + "\"");
    }
    FPendingFile.reset();
    FPendingResource = resource;
    FStoredResource = resource;
    FPicture.reset();
    FImage = QImage();
    update();
}

void TImage::ReleaseStoredPicture() {
    if (FStoredResource.isEmpty() || !FPendingResource.isEmpty()) return;
    FPendingResource = FStoredResource;
    FPicture.reset();
    FImage = QImage();
}

const TPicture& TImage::Picture() const {
    static const TPicture empty;
    if (!FPendingResource.isEmpty()) {
        // Decoded here changes nothing on screen: a pending picture is decoded before the area is
        // ever drawn, and asking for a repaint from within the first one would draw the area, and
        // every control over it, twice. The stored pictures are part of the program and checked
        // when it is built; should one still fail to decode, the area stays empty rather than
        // failing inside a repaint.
        auto* self = const_cast<TImage*>(this);
        const QString resource = std::exchange(self->FPendingResource, QString());
        try {
            self->Present(SharedStoredPicture(resource));
        } catch (const std::exception&) {
            self->Present(std::make_shared<const TPicture>());
        }
    }
    if (FPendingFile) {
        // Checked when it was loaded, the picture decodes; only memory for its pixels may fail.
        auto* self = const_cast<TImage*>(this);
        const std::unique_ptr<TCheckedPicture> file = std::move(self->FPendingFile);
        try {
            self->Present(std::make_shared<const TPicture>(DecodeCheckedPicture(*file)));
        } catch (const std::exception&) {
            self->Present(std::make_shared<const TPicture>());
        }
    }
    return FPicture ? *FPicture : empty;
}

void TImage::paintEvent(QPaintEvent*) {
    Picture();
    if (FImage.isNull()) return;
    QPainter painter(this);
    // At a scale above 1 the small stored pictures are smoothed, not drawn in blocks of pixels.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(0, 0, FImage);
}

std::shared_ptr<const TPicture> SharedStoredPicture(const QString& resource) {
    static std::map<QString, std::weak_ptr<const TPicture>> cache;
    if (auto held = cache[resource].lock()) return held;
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EFileError("Не найден рисунок \"" + resource.toStdString() + "\"");
    }
    const QByteArray bytes = file.readAll();
    auto picture = std::make_shared<const TPicture>(
        DecodePicture(resource.toStdString(), reinterpret_cast<const uint8_t*>(bytes.constData()),
                      static_cast<size_t>(bytes.size())));
    cache[resource] = picture;
    return picture;
}

TPicture StoredPicture(const QString& resource) { return *SharedStoredPicture(resource); }

namespace {

// Refuses every change that leaves a character in the field which the field's input filter does
// not accept; the field then keeps its text as it was.
class TFilterValidator : public QValidator {
public:
    explicit TFilterValidator(const TEdit* edit) : QValidator(const_cast<TEdit*>(edit)), FEdit(edit) {}

    State validate(QString& input, int&) const override {
        return FEdit->Filtered(input).size() == input.size() ? Acceptable : Invalid;
    }

private:
    const TEdit* FEdit;
};

}  // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {}

void TEdit::SetInputFilter(TInputFilter filter) {
    FInputFilter = std::move(filter);
    if (FInputFilter && validator() == nullptr) setValidator(new TFilterValidator(this));
}

QString TEdit::Filtered(const QString& text) const {
    if (!FInputFilter) return text;
    QString kept;
    // A filter that fails keeps nothing: the error box tells, and the field stays as it was.
    if (!RunGuarded([&] {
            for (const QChar unit : text) {
                if (FInputFilter(unit.unicode())) kept += unit;
            }
        })) {
        return {};
    }
    return kept;
}

void TEdit::PasteFiltered(QClipboard::Mode mode) {
    if (isReadOnly()) return;
    const QString kept = Filtered(QGuiApplication::clipboard()->text(mode));
    if (!kept.isEmpty()) insert(kept);
}

void TEdit::keyPressEvent(QKeyEvent* event) {
    // Every character a key types reaches the handler, control characters included: Ctrl+V
    // arrives as 0x16 and is a character like any other, so discarding it discards the paste.
    // Delete types nothing of its own (whatever text the keyboard gives it) and stays an editing
    // key; keys without text (arrows, Shift+Insert) are left to the field.
    QString text = event->text();
    if (event->key() == Qt::Key_Backspace) {
        text = QString(QChar(8));
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        text = QString(QChar(13));
    } else if (event->key() == Qt::Key_Delete) {
        text.clear();
    }
    if (!text.isEmpty() && OnKeyPress) {
        // A character beyond 16 bits comes as two units, each handed over on its own.
        QString kept;
        bool changed = false;
        for (const QChar unit : text) {
            char16_t key = unit.unicode();
            if (!RunGuarded([&] { OnKeyPress(key); })) key = 0;
            if (key != 0) kept += QChar(key);
            changed = changed || key != unit.unicode();
        }
        if (changed) {
            // The handler discarded the character or put another in its place.
            if (!kept.isEmpty()) insert(kept);
            event->accept();
            return;
        }
    }
    // A paste key the handler let through (or one that types nothing, Shift+Insert) pastes what
    // the filter keeps, not the clipboard as it is.
    if (FInputFilter && event->matches(QKeySequence::Paste)) {
        PasteFiltered(QClipboard::Clipboard);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the selection where the press put the cursor, as the field does.
    if (FInputFilter && event->button() == Qt::MiddleButton && !isReadOnly() &&
        QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        PasteFiltered(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TEdit::contextMenuEvent(QContextMenuEvent* event) {
    if (!FInputFilter) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        // The submenu of Unicode control characters (right-to-left keyboards) inserts them
        // straight into the field.
        if (action->menu() != nullptr) {
            menu->removeAction(action);
            continue;
        }
        // The field connects its paste item by name; only that item answers the disconnect.
        if (disconnect(action, SIGNAL(triggered()), this, SLOT(paste()))) {
            connect(action, &QAction::triggered, this, [this] { PasteFiltered(QClipboard::Clipboard); });
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TEdit::dropEvent(QDropEvent* event) {
    if (!FInputFilter || !event->mimeData()->hasText() || isReadOnly()) {
        QLineEdit::dropEvent(event);
        return;
    }
    const QString kept = Filtered(event->mimeData()->text());
    if (kept.isEmpty()) {
        // Refused, so that a drag that would move the text leaves it where it came from.
        event->ignore();
        update();
        return;
    }
    QMimeData data;
    data.setText(kept);
    QDropEvent drop(event->position(), event->possibleActions(), &data, event->buttons(), event->modifiers(),
                    event->type());
    drop.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&drop);
    event->setDropAction(drop.dropAction());
    event->setAccepted(drop.isAccepted());
}

void TEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    const QString kept = Filtered(commit);
    if (kept.size() == commit.size()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // The composition goes on as the input method shows it; only the committed text is filtered,
    // and a commit of which nothing is kept replaces nothing either.
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    if (kept.isEmpty()) {
        filtered.setCommitString(QString());
    } else {
        filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
    }
    QLineEdit::inputMethodEvent(&filtered);
    event->setAccepted(filtered.isAccepted());
}

void TEdit::hideEvent(QHideEvent* event) {
    QLineEdit::hideEvent(event);
    // Qt moves the focus on to the next visible control once every hidden one has been told, and
    // keeps it here when there is none; only then is it given up.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!isVisible() && hasFocus()) clearFocus();
        },
        Qt::QueuedConnection);
}

namespace {

// The completer a list's field holds while QComboBox takes the field: QComboBox gives a field
// without one a completer of its own on the list's items, which costs more than the rest of the
// list. One for every list, taken back from the field at once; it never completes anything.
QCompleter* StandInCompleter() {
    static QPointer<QCompleter> standIn;
    if (standIn.isNull()) standIn = new QCompleter(QCoreApplication::instance());
    return standIn.data();
}

// A list's edit field.
// Its completer (QComboBox's own: case-insensitive inline completion of the list's items) is
// made when the field is polished, which a window does ahead when it settles, or when the field
// gets the focus or a key before that: nothing can be typed earlier.
// Until the field is polished it shows nothing of its text: laying the text out measures it in
// the field's font, which is not its final one while the window holds its font work, and is laid
// out again in the final font when the window settles. text() gives the text all the while; the
// field lays it out once, when polished (or when it gets the focus or a key before that).
class TListEdit : public QLineEdit {
public:
    explicit TListEdit(QComboBox* list) : QLineEdit(list), FList(list) { setEchoMode(QLineEdit::NoEcho); }

protected:
    bool event(QEvent* event) override {
        switch (event->type()) {
            case QEvent::FocusIn: {
                ShowText();
                // Made after the field has taken the focus, so that the completer's signals are
                // connected to the field once, as when it is there before.
                const bool handled = QLineEdit::event(event);
                MakeCompleter();
                return handled;
            }
            case QEvent::KeyPress:
            case QEvent::ShortcutOverride:
            case QEvent::InputMethod:
                ShowText();
                MakeCompleter();
                break;
            default:
                break;
        }
        const bool handled = QLineEdit::event(event);
        if (event->type() == QEvent::Polish) {
            ShowText();
            MakeCompleter();
        }
        return handled;
    }

private:
    void ShowText() {
        if (std::exchange(FTextHeld, false)) setEchoMode(QLineEdit::Normal);
    }
    void MakeCompleter() {
        if (std::exchange(FCompleterMade, true) || completer() != nullptr || FList->lineEdit() != this) return;
        auto* made = new QCompleter(FList->model(), this);
        made->setCaseSensitivity(Qt::CaseInsensitive);
        made->setCompletionMode(QCompleter::InlineCompletion);
        made->setCompletionColumn(FList->modelColumn());
        FList->setCompleter(made);
    }

    QComboBox* FList;
    bool FTextHeld = true;
    bool FCompleterMade = false;
};

}  // namespace

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent) {
    // QComboBox answers the edit field's editingFinished by activating the item whose text the
    // field holds. Slots run in the order they were connected, so the two counters around the
    // list's own connection (made by setLineEdit) mark exactly that activation.
    auto* edit = new TListEdit(this);
    connect(edit, &QLineEdit::editingFinished, this, [this] { ++FEditingFinished; });
    edit->setCompleter(StandInCompleter());
    setLineEdit(edit);
    edit->setCompleter(nullptr);
    connect(edit, &QLineEdit::editingFinished, this, [this] { --FEditingFinished; });
    setInsertPolicy(QComboBox::NoInsert);
    // activated: a pick (mouse, keys), after the edit text has been set; or the typed text.
    connect(this, &QComboBox::activated, this, [this](int) {
        if (FEditingFinished == 0 && OnClick) RunGuarded(OnClick);
    });
    connect(this, &QComboBox::editTextChanged, this, [this](const QString&) {
        if (OnChange) RunGuarded(OnChange);
    });
}

void TComboBox::SetText(const QString& text) {
    if (currentText() != text) setEditText(text);
}

QString TComboBox::Text() const { return currentText(); }

namespace {

// Items of one given height, as wide as the style makes them.
class TFixedItemHeight : public QStyledItemDelegate {
public:
    TFixedItemHeight(int height, QObject* parent) : QStyledItemDelegate(parent), FHeight(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), FHeight};
    }

private:
    int FHeight;
};

}  // namespace

void TComboBox::AddItemsUnpicked(const QStringList& items) {
    // QComboBox picks the first item of an empty list only while it has no placeholder text,
    // and picks it as well when the placeholder text is taken away with nothing picked; the list
    // keeps one space as its placeholder, which an editable list does not draw (its field covers
    // the label).
    if (placeholderText().isEmpty()) setPlaceholderText(QStringLiteral(" "));
    addItems(items);
}

void TComboBox::SetItemHeight(int height) {
    FItemHeight = height;
    FItemHeightSet = false;
}

void TComboBox::showPopup() {
    // QComboBox::view() makes the view with its container on first use; the delegate follows
    // it here, before the open list is sized to its items.
    if (!FItemHeightSet && FItemHeight > 0) {
        setItemDelegate(new TFixedItemHeight(FItemHeight, this));
        FItemHeightSet = true;
    }
    QComboBox::showPopup();
}

TTimer::TTimer(QObject* parent, int intervalMs) : QObject(parent) {
    FTimer.setInterval(intervalMs);
    FTimer.setTimerType(Qt::CoarseTimer);
    connect(&FTimer, &QTimer::timeout, this, [this] {
        if (OnTimer) RunGuarded(OnTimer);
    });
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled) {
        FTimer.start();
    } else {
        FTimer.stop();
    }
}

}  // namespace ortex
