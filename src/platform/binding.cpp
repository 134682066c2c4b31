// The one way handlers are bound to events: every exception becomes the error box.
#include "platform/binding.h"

#include <QString>
#include <exception>

#include "platform/message_boxes.h"

namespace ortex {

bool RunGuarded(const std::function<void()>& handler) noexcept {
    try {
        if (handler) handler();
        return true;
    } catch (const std::exception& e) {
        try {
            ShowErrorBox(QString::fromUtf8(e.what()));
        } catch (...) {
        }
    } catch (...) {
        try {
            ShowErrorBox(QStringLiteral("Неизвестная ошибка"));
        } catch (...) {
        }
    }
    return false;
}

}  // namespace ortex
