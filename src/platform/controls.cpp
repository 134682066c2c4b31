// Small controls and helpers that the windows are built from.
#include "platform/controls.h"

#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <algorithm>
#include <map>
#include <utility>

#include "platform/binding.h"
#include "platform/errors.h"
#include "platform/form.h"
#include "platform/line_breaks.h"
#include "platform/qt_bitmap.h"

namespace ortex {

void SetColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Button, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void SetFontColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

TPanel::TPanel(QWidget* parent, const QColor& colour) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    SetColour(this, colour);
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
    if (!FAutoSize || HoldSizing(this, FFitHeld, [this] { FitToText(); })) return;
    resize(sizeHint());
}

void TLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) FitToText();
}

void TGroupBox::paintEvent(QPaintEvent* event) {
    const QStringList lines = WithLineFeeds(title()).split(QLatin1Char('\n'));
    if (lines.size() < 2) {
        QGroupBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    // The style draws the frame with its gap and the first line in it.
    option.text = lines.first();
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
    const QRect first =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    const QFontMetrics metrics(font());
    const int firstEnd = first.center().x() + metrics.horizontalAdvance(lines.first()) / 2;
    QPalette colours = palette();
    if (option.textColor.isValid()) colours.setColor(QPalette::WindowText, option.textColor);
    for (int i = 1; i < lines.size(); ++i) {
        const int width = metrics.horizontalAdvance(lines[i]);
        const QRect line(std::max(0, firstEnd - width), first.top() + i * metrics.lineSpacing(),
                         width, metrics.height());
        style()->drawItemText(&painter, line, Qt::AlignLeft | Qt::AlignTop, colours, isEnabled(),
                              lines[i], QPalette::WindowText);
    }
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
    update();
}

void TImage::SetPicture(const TPicture& picture) {
    FPendingResource.clear();
    Present(std::make_shared<const TPicture>(picture));
}

void TImage::LoadFromFile(const std::string& path) {
    // Decoding first: a failure leaves the previous picture on screen.
    TPicture picture = LoadPictureFile(path);
    FPendingResource.clear();
    Present(std::make_shared<const TPicture>(std::move(picture)));
}

void TImage::LoadStored(const QString& resource) {
    if (!QFile::exists(resource)) {
        throw EFileError("Не найден рисунок \"" + resource.toStdString() + "\"");
    }
    FPendingResource = resource;
    FPicture.reset();
    FImage = QImage();
    update();
}

const TPicture& TImage::Picture() const {
    static const TPicture empty;
    if (!FPendingResource.isEmpty()) {
        // The stored pictures are part of the program and checked when it is built; should one
        // still fail to decode, the area stays empty rather than failing inside a repaint.
        auto* self = const_cast<TImage*>(this);
        const QString resource = std::exchange(self->FPendingResource, QString());
        try {
            self->Present(SharedStoredPicture(resource));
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

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {}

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
    if (text.isEmpty() || !OnKeyPress) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A character beyond 16 bits comes as two units, each handed over on its own.
    QString kept;
    bool changed = false;
    for (const QChar unit : text) {
        char16_t key = unit.unicode();
        if (!RunGuarded([&] { OnKeyPress(key); })) key = 0;
        if (key != 0) kept += QChar(key);
        changed = changed || key != unit.unicode();
    }
    if (!changed) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The handler discarded the character or put another in its place.
    if (!kept.isEmpty()) insert(kept);
    event->accept();
}

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent) {
    // QComboBox answers the edit field's editingFinished by activating the item whose text the
    // field holds. Slots run in the order they were connected, so the two counters around the
    // list's own connection (made by setLineEdit) mark exactly that activation.
    auto* edit = new QLineEdit(this);
    connect(edit, &QLineEdit::editingFinished, this, [this] { ++FEditingFinished; });
    setLineEdit(edit);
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
