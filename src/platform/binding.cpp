// The one way handlers are bound to events: every exception becomes the error box, in Russian.
#include "platform/binding.h"

#include <QString>
#include <exception>
#include <filesystem>
#include <new>
#include <system_error>

#include "platform/message_boxes.h"
#include "platform/system_errors.h"

namespace ortex {

namespace {

// The standard library's own errors carry English texts; what is shown of them is Russian.
QString SystemErrorMessage(const std::system_error& error) {
    const std::error_category& category = error.code().category();
    const std::string reason = category == std::generic_category() || category == std::system_category()
                                   ? SystemErrorText(error.code().value())
                                   : std::string("внутренняя ошибка программы");
    if (const auto* file = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
        return QString::fromStdString("Ошибка при работе с файлом \"" + file->path1().string() + "\": " + reason);
    }
    return QString::fromStdString("Не удалось выполнить действие: " + reason);
}

}  // namespace

bool RunGuarded(const std::function<void()>& handler) noexcept {
    try {
        if (handler) handler();
        return true;
    } catch (const std::bad_alloc&) {
        try {
            ShowErrorBox(QStringLiteral("Недостаточно памяти"));
        } catch (...) {
        }
    } catch (const std::system_error& e) {
        try {
            ShowErrorBox(SystemErrorMessage(e));
        } catch (...) {
        }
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
