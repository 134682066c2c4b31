// The teacher's views of the logs read: a table for the terminal and CSV for a spreadsheet.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "results/log_scan.h"

namespace ortex {

// The column headers, shared by the table and the CSV.
const std::vector<std::string>& ResultColumns();

// One row of texts per log that was read (entries that are not Ok are left out): the registration
// texts, the six attempts, the test starts, the right answers (empty for a log of the registration
// only), "полный" or "только регистрация", the file, and from the sitting record (empty without
// one) the sitting's date and time ("2026-12-21 20:15", finished, else registered, as the lesson's
// computer showed it) and its duration ("1:05", hours and minutes, for a finished sitting).
std::vector<std::string> ResultRow(const TScanEntry& entry);

// A path or text shown to the teacher: well-formed UTF-8 with every control character as "?",
// so that a file name cannot move the terminal's cursor or start an escape sequence.
std::string Printable(const std::string& text);

// Columns aligned by characters, a header line and a rule; every cell made Printable. With a
// `width` (a terminal's columns; 0 for none) a wider table is narrowed to fit: the attempt
// columns take short headers, then the text columns give up characters, the widest first, each
// shortened cell ending in "…" (a file's path keeps its end and starts with "…").
void WriteTable(std::ostream& out, const std::vector<TScanEntry>& entries, std::size_t width = 0);

// UTF-8 CSV: a header row, one row a log, comma-separated, CRLF line ends; a field with a comma,
// a quote, CR or LF is quoted, its quotes doubled. A cell that a spreadsheet would take for a
// formula (starting with "=", "+", "-", "@", TAB or CR) gets a leading apostrophe, so that it
// shows as text; a file's path is made Printable, as in the table.
std::string CsvText(const std::vector<TScanEntry>& entries);
void WriteCsv(std::ostream& out, const std::vector<TScanEntry>& entries);

}  // namespace ortex
