// Helpers that the windows use to build their controls from the stored pictures.
#include "shell/WindowKit.h"

#include <utility>

#include "platform/binding.h"

namespace ortex {

void SetFaces(TEffectButton* button, const QString& face, const QString& caption) {
    button->setAccessibleName(caption);
    // A damaged stored picture shows the error box and leaves that face empty; the window
    // is still built.
    RunGuarded([&] { button->SetLeaveImage(*SharedStoredPicture(":/ui/" + face + "_leave.bmp")); });
    RunGuarded([&] { button->SetEnterImage(*SharedStoredPicture(":/ui/" + face + "_enter.bmp")); });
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
    auto* image = Place(new TImage(), parent, name, left, top, width, height);
    if (!resource.isEmpty()) RunGuarded([&] { image->LoadStored(resource); });
    return image;
}

void OnSelected(QRadioButton* option, std::function<void()> handler) {
    Bind(option, &QRadioButton::toggled, [option, h = std::move(handler)] {
        if (option->isChecked()) h();
    });
}

}  // namespace ortex
