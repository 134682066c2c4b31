// Russian reasons for the system's error codes, so that no message on screen falls back to English.
#pragma once

#include <string>

namespace ortex {

// The reason for an errno value in Russian, in lower case and without a final full stop
// ("нет такого файла или папки"). A code without a text of its own gives "системная ошибка N".
std::string SystemErrorText(int code);

}  // namespace ortex
