// The command line of ortex-results: options, the scan, the chosen output and the exit status.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace ortex {

inline constexpr int ExitAllRead = 0;
inline constexpr int ExitSomethingSkipped = 1;
inline constexpr int ExitUsage = 2;

// Runs the tool on its arguments (without the program name). The table or CSV goes to `out`;
// every skipped file, with its reason, and the archive's summary go to `err`. The table is
// narrowed to `tableWidth` characters when that is not 0 (a terminal's width). The archive needs
// a QCoreApplication.
int RunResults(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
               std::size_t tableWidth = 0);

// The width to fit the table to when standard output is the terminal `fd`: its window size, else
// the COLUMNS variable, else 80; 0 when `fd` is no terminal (a pipe or a file gets the whole table).
std::size_t TerminalWidth(int fd);

}  // namespace ortex
