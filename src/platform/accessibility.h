// What a screen reader learns about the program's own controls over the accessibility bus.
#pragma once

namespace ortex {

// Describes the program as a whole, named by its title, and its own controls: forms are windows named by their caption, panels are
// panes, picture buttons are push buttons named by their caption with a press action that clicks
// them, the drop-down lists are combo boxes whose items are list items with a press action that
// picks them, and the raised and effect labels are static texts named by their text. Qt's own controls
// keep Qt's descriptions. Safe to call more than once; the first call installs.
void InstallAccessibility();

}  // namespace ortex
