// The texts that Qt's own widgets show (context menus of the text fields, standard buttons).
#pragma once

namespace ortex {

// Makes Qt's own texts Russian, like every other text on screen, from the Qt translations
// installed with the system. Installed once; a missing translation leaves Qt's English texts.
void InstallRussianQtTexts();

}  // namespace ortex
