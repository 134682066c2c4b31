// Small controls and helpers that the windows are built from.
#include "platform/controls.h"

#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <map>

#include "platform/binding.h"
#include "platform/errors.h"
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

TImage::TImage(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TImage::SetPicture(const TPicture& picture) {
    FPicture = picture;
    FImage = ToQImage(FPicture.Image);
    update();
}

void TImage::LoadFromFile(const std::string& path) {
    // Decoding first: a failure leaves the previous picture on screen.
    SetPicture(LoadPictureFile(path));
}

void TImage::LoadStored(const QString& resource) { SetPicture(StoredPicture(resource)); }

void TImage::paintEvent(QPaintEvent*) {
    if (FImage.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, FImage);
}

const TPicture& StoredPicture(const QString& resource) {
    static std::map<QString, TPicture> cache;
    const auto found = cache.find(resource);
    if (found != cache.end()) return found->second;
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EFileError("Не найден рисунок \"" + resource.toStdString() + "\"");
    }
    const QByteArray bytes = file.readAll();
    TPicture picture = DecodePicture(resource.toStdString(),
                                     reinterpret_cast<const uint8_t*>(bytes.constData()),
                                     static_cast<size_t>(bytes.size()));
    return cache.emplace(resource, std::move(picture)).first->second;
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {}

void TEdit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    char16_t key = 0;
    if (event->key() == Qt::Key_Backspace) {
        key = 8;
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        key = 13;
    } else if (text.size() == 1 && text.at(0).isPrint()) {
        key = text.at(0).unicode();
    }
    if (key == 0 || !OnKeyPress) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    char16_t filtered = key;
    if (!RunGuarded([&] { OnKeyPress(filtered); })) filtered = 0;
    if (filtered == 0) {
        event->accept();
        return;
    }
    if (filtered == key) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The handler put another character in place of the typed one.
    insert(QString(QChar(filtered)));
    event->accept();
}

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // activated: a pick by the student (mouse or arrow keys), after the edit text has been set.
    connect(this, &QComboBox::activated, this, [this](int) {
        if (OnClick) RunGuarded(OnClick);
    });
}

void TComboBox::SetText(const QString& text) { setEditText(text); }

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
