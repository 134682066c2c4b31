// Helpers that the windows use to build their controls from the stored pictures.
#include "shell/WindowKit.h"

#include <QCoreApplication>
#include <exception>
#include <utility>

#include "platform/binding.h"
#include "platform/message_boxes.h"

namespace ortex {

namespace {

// Shown after whatever is running now (the repaint that found the damage) is over.
void ShowErrorBoxLater(const std::exception& error) {
    const QString text = QString::fromUtf8(error.what());
    QMetaObject::invokeMethod(qApp, [text] { ShowErrorBox(text); }, Qt::QueuedConnection);
}

}  // namespace

void SetFaces(TEffectButton* button, const QString& face, const QString& caption) {
    button->setAccessibleName(caption);
    // Decoded when the button is first drawn, faded or read, so a window nobody has opened yet
    // costs no decoding. A damaged stored picture leaves that face empty and shows the error box
    // once the drawing that found it is over.
    button->SetFacesLater([button, face] {
        try {
            button->SetLeaveImage(*SharedStoredPicture(":/ui/" + face + "_leave.bmp"));
        } catch (const std::exception& error) {
            ShowErrorBoxLater(error);
        }
        try {
            button->SetEnterImage(*SharedStoredPicture(":/ui/" + face + "_enter.bmp"));
        } catch (const std::exception& error) {
            ShowErrorBoxLater(error);
        }
    });
}

TEffectButton* MakeButton(QWidget* parent, const char* name, int left, int top, int width,
                          int height, const QString& face, const QString& caption, int interval) {
    auto* button = new TEffectButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, top, width, height);
    button->SetInterval(interval);
    SetFaces(button, face, caption);
    return button;
}

TImage* MakeImage(QWidget* parent, const char* name, int left, int top, int width, int height,
                  const QString& resource) {
    // Made in its parent, so that its font and palette are resolved once, not again on moving in.
    auto* image = new TImage(parent);
    image->setObjectName(QString::fromLatin1(name));
    image->setGeometry(left, top, width, height);
    if (!resource.isEmpty()) RunGuarded([&] { image->LoadStored(resource); });
    return image;
}

void OnSelected(QRadioButton* option, std::function<void()> handler) {
    Bind(option, &QRadioButton::toggled, [option, h = std::move(handler)] {
        if (option->isChecked()) h();
    });
}

}  // namespace ortex
