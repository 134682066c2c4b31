// Where the teacher's window looks for logs when it is given none: the lab's base, else the teacher's own
// lesson directory.
#pragma once

#include <string>
#include <string_view>

namespace ortex {

// The value of "base" in the launcher's configuration text (lines "key = value", "#" comments);
// empty when the text names none.
std::string LauncherBase(std::string_view configText);

// The folder to open: the base named in the configuration file at configPath when it is readable
// and names one, else <data home>/ortex/<user>, as the launcher lays out a lesson directory
// without a base. dataHome is $XDG_DATA_HOME or ~/.local/share.
std::string DefaultClassFolder(const std::string& configPath, const std::string& dataHome,
                               const std::string& user);

}  // namespace ortex
