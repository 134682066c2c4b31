// Table and CSV forms of the logs read.
#include "results/results_output.h"

#include <algorithm>

#include "platform/text_encoding.h"

namespace ortex {

namespace {

// Characters of a well-formed UTF-8 text: the bytes that do not continue a sequence.
std::size_t Width(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string CsvField(const std::string& text) {
    const std::string utf8 = RepairUtf8(text);
    if (utf8.find_first_of(",\"\r\n") == std::string::npos) return utf8;
    std::string quoted = "\"";
    for (const char c : utf8) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

void WriteCsvRow(std::ostream& out, const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out << ',';
        out << CsvField(cells[i]);
    }
    out << "\r\n";
}

}  // namespace

const std::vector<std::string>& ResultColumns() {
    static const std::vector<std::string> Columns = {
        "Фамилия",     "Имя",         "Группа",      "Попытки 1.1", "Попытки 1.2", "Попытки 2.1",
        "Попытки 2.2", "Попытки 3.1", "Попытки 3.2", "Запуски теста", "Верно из 15", "Журнал",
        "Файл"};
    return Columns;
}

std::vector<std::string> ResultRow(const TScanEntry& entry) {
    const TLogRecord& r = entry.Record;
    std::vector<std::string> row = {r.Surname, r.FirstName, r.Group};
    auto number = [&](unsigned value) { row.push_back(r.Complete ? std::to_string(value) : std::string()); };
    for (const unsigned attempts : r.QuizAttempts) number(attempts);
    number(r.TestAttempts);
    number(r.CorrectCount);
    row.push_back(r.Complete ? "полный" : "только регистрация");
    row.push_back(entry.Path);
    return row;
}

std::string Printable(const std::string& text) {
    std::string shown = RepairUtf8(text);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto c = static_cast<unsigned char>(shown[i]);
        if (c < 0x20 || c == 0x7F) {
            shown[i] = '?';
        } else if (c == 0xC2 && i + 1 < shown.size() && static_cast<unsigned char>(shown[i + 1]) < 0xA0) {
            shown.replace(i, 2, "?");  // C1 controls U+0080..U+009F, the 8-bit escape among them
        }
    }
    return shown;
}

void WriteTable(std::ostream& out, const std::vector<TScanEntry>& entries) {
    std::vector<std::vector<std::string>> rows = {ResultColumns()};
    for (const TScanEntry& entry : entries) {
        if (entry.Ok) rows.push_back(ResultRow(entry));
    }
    for (auto& row : rows) {
        for (std::string& cell : row) cell = Printable(cell);
    }
    std::vector<std::size_t> widths(ResultColumns().size(), 0);
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], Width(row[i]));
    }
    auto line = [&](const std::vector<std::string>& row) {
        std::string text;
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0) text += "  ";
            text += row[i];
            if (i + 1 < row.size()) text.append(widths[i] - Width(row[i]), ' ');
        }
        out << text << '\n';
    };
    line(rows[0]);
    std::size_t total = 0;
    for (const std::size_t w : widths) total += w + 2;
    std::string rule;
    for (std::size_t i = 0; i + 2 < total; ++i) rule += "─";
    out << rule << '\n';
    for (std::size_t i = 1; i < rows.size(); ++i) line(rows[i]);
}

void WriteCsv(std::ostream& out, const std::vector<TScanEntry>& entries) {
    WriteCsvRow(out, ResultColumns());
    for (const TScanEntry& entry : entries) {
        if (entry.Ok) WriteCsvRow(out, ResultRow(entry));
    }
}

}  // namespace ortex
