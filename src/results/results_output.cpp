// Table and CSV forms of the logs read.
#include "results/results_output.h"

#include <algorithm>
#include <string_view>

#include "platform/text_encoding.h"

namespace ortex {

namespace {

// Characters of a well-formed UTF-8 text: the bytes that do not continue a sequence.
std::size_t Width(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A spreadsheet runs a cell starting with one of these as a formula (TAB and CR are seen through by
// some); a leading apostrophe makes it show the text as it is and is not shown itself.
bool StartsFormula(const std::string& text) {
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

std::string CsvField(const std::string& text) {
    std::string utf8 = Printable(text);
    if (StartsFormula(utf8)) utf8.insert(0, 1, '\'');
    if (utf8.find_first_of(",\"\r\n") == std::string::npos) return utf8;
    std::string quoted = "\"";
    for (const char c : utf8) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

void AppendCsvRow(std::string& out, const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out += ',';
        out += CsvField(cells[i]);
    }
    out += "\r\n";
}

// The first `count` characters of a well-formed UTF-8 text, or its last `count` ones.
std::string Characters(const std::string& text, std::size_t count, bool fromEnd) {
    const std::size_t total = Width(text);
    const std::size_t skip = fromEnd ? total - count : 0;
    std::size_t seen = 0;
    std::size_t begin = fromEnd ? std::string::npos : 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool starts = i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (!starts) continue;
        if (fromEnd && seen == skip && begin == std::string::npos) begin = i;
        if (!fromEnd && seen == count) return text.substr(0, i);
        ++seen;
    }
    return fromEnd ? text.substr(begin == std::string::npos ? text.size() : begin) : text;
}

// A cell cut to `width` characters, the cut marked with "…": at the end, or for a path at the start.
std::string Shorten(const std::string& text, std::size_t width, bool keepEnd) {
    if (Width(text) <= width) return text;
    if (width == 0) return std::string();
    const std::string kept = Characters(text, width - 1, keepEnd);
    return keepEnd ? "…" + kept : kept + "…";
}

std::string SittingWhen(const TSitting& sitting) {
    const std::string& when = sitting.Finished.empty() ? sitting.Registered : sitting.Finished;
    return when.substr(0, 10) + " " + when.substr(11, 5);
}

std::string SittingDuration(const TSitting& sitting) {
    if (sitting.Finished.empty()) return std::string();
    const auto from = ParseSittingTime(sitting.Registered);
    const auto to = ParseSittingTime(sitting.Finished);
    if (!from || !to || *to < *from) return std::string();
    const long long minutes = static_cast<long long>(*to - *from) / 60;
    const long long rest = minutes % 60;
    return std::to_string(minutes / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

// Column indices of the row.
constexpr std::size_t FirstNumberColumn = 3;
constexpr std::size_t LastNumberColumn = 10;
constexpr std::size_t KindColumn = 11;
constexpr std::size_t FileColumn = 12;
constexpr std::size_t WhenColumn = 13;
constexpr std::size_t DurationColumn = 14;
// A shortened column keeps at least this many characters, the "…" among them.
constexpr std::size_t NarrowestColumn = 4;

}  // namespace

const std::vector<std::string>& ResultColumns() {
    static const std::vector<std::string> Columns = {
        "Фамилия",     "Имя",         "Группа",      "Попытки 1.1", "Попытки 1.2", "Попытки 2.1",
        "Попытки 2.2", "Попытки 3.1", "Попытки 3.2", "Запуски теста", "Верно из 15", "Журнал",
        "Файл",        "Дата и время", "Длительность"};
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
    row.push_back(entry.Sitting ? SittingWhen(*entry.Sitting) : std::string());
    row.push_back(entry.Sitting ? SittingDuration(*entry.Sitting) : std::string());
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

void WriteTable(std::ostream& out, const std::vector<TScanEntry>& entries, std::size_t width) {
    std::vector<std::vector<std::string>> rows = {ResultColumns()};
    for (const TScanEntry& entry : entries) {
        if (entry.Ok) rows.push_back(ResultRow(entry));
    }
    for (auto& row : rows) {
        for (std::string& cell : row) cell = Printable(cell);
    }
    const std::size_t columns = ResultColumns().size();
    std::vector<std::size_t> widths(columns, 0);
    std::size_t gap = 2;
    auto measure = [&] {
        std::fill(widths.begin(), widths.end(), 0);
        for (const auto& row : rows) {
            for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], Width(row[i]));
        }
        std::size_t total = gap * (columns - 1);
        for (const std::size_t w : widths) total += w;
        return total;
    };
    std::size_t total = measure();
    // Narrowed a step at a time, as far as the width needs: first one blank between columns; then
    // short headers and the sitting's date without its year; then the names and paths cut.
    if (width > 0 && total > width) {
        gap = 1;
        total = measure();
    }
    if (width > 0 && total > width) {
        static const char* const ShortHeaders[] = {"1.1", "1.2", "2.1", "2.2", "3.1", "3.2", "Тест", "Верно"};
        for (std::size_t i = FirstNumberColumn; i <= LastNumberColumn; ++i) rows[0][i] = ShortHeaders[i - FirstNumberColumn];
        rows[0][WhenColumn] = "Когда";
        rows[0][DurationColumn] = "Длит.";
        for (std::size_t r = 1; r < rows.size(); ++r) {
            std::string& when = rows[r][WhenColumn];
            if (when.size() == 16) when = when.substr(8, 2) + "." + when.substr(5, 2) + " " + when.substr(11, 5);
        }
        total = measure();
        const std::size_t shrinkable[] = {0, 1, 2, KindColumn, FileColumn};
        while (total > width) {
            std::size_t widest = columns;
            for (const std::size_t i : shrinkable) {
                if (widths[i] > NarrowestColumn && (widest == columns || widths[i] > widths[widest])) widest = i;
            }
            if (widest == columns) break;  // as narrow as it goes; the terminal wraps the rest
            --widths[widest];
            --total;
        }
        for (auto& row : rows) {
            for (const std::size_t i : shrinkable) row[i] = Shorten(row[i], widths[i], i == FileColumn);
        }
    }
    auto line = [&](const std::vector<std::string>& row) {
        std::string text;
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0) text.append(gap, ' ');
            text += row[i];
            if (i + 1 < row.size()) text.append(widths[i] - Width(row[i]), ' ');
        }
        // A row whose last cells are empty ends without trailing blanks.
        text.erase(text.find_last_not_of(' ') + 1);
        out << text << '\n';
    };
    line(rows[0]);
    std::string rule;
    for (std::size_t i = 0; i < total; ++i) rule += "─";
    out << rule << '\n';
    for (std::size_t i = 1; i < rows.size(); ++i) line(rows[i]);
}

std::string CsvText(const std::vector<TScanEntry>& entries) {
    std::string text;
    AppendCsvRow(text, ResultColumns());
    for (const TScanEntry& entry : entries) {
        if (entry.Ok) AppendCsvRow(text, ResultRow(entry));
    }
    return text;
}

void WriteCsv(std::ostream& out, const std::vector<TScanEntry>& entries) { out << CsvText(entries); }

}  // namespace ortex
