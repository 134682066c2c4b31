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
// only), "полный" or "только регистрация", and the file.
std::vector<std::string> ResultRow(const TScanEntry& entry);

// A path or text shown to the teacher: well-formed UTF-8 with every control character as "?",
// so that a file name cannot move the terminal's cursor or start an escape sequence.
std::string Printable(const std::string& text);

// Columns aligned by characters, a header line and a rule; every cell made Printable.
void WriteTable(std::ostream& out, const std::vector<TScanEntry>& entries);

// UTF-8 CSV: a header row, one row a log, comma-separated, CRLF line ends; a field with a comma,
// a quote, CR or LF is quoted, its quotes doubled. Cells are written as they are otherwise.
void WriteCsv(std::ostream& out, const std::vector<TScanEntry>& entries);

}  // namespace ortex
