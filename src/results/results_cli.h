// The command line of ortex-results: options, the scan, the chosen output and the exit status.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ortex {

inline constexpr int ExitAllRead = 0;
inline constexpr int ExitSomethingSkipped = 1;
inline constexpr int ExitUsage = 2;

// Runs the tool on its arguments (without the program name). The table or CSV goes to `out`;
// every skipped file, with its reason, and the archive's summary go to `err`. The archive needs
// a QCoreApplication.
int RunResults(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace ortex
