// What a screen reader learns about the program's own controls over the accessibility bus.
#pragma once

namespace ortex {

// Makes the forms windows named by their caption, the picture buttons push buttons named by their caption, with a press action that
// clicks them, and the raised and effect labels static texts named by their text. Qt's own
// controls keep Qt's descriptions. Safe to call more than once; the first call installs.
void InstallAccessibility();

}  // namespace ortex
