// The class table model, its merge of a new scan and its filters.
#include "teacher/class_model.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "results/results_output.h"

namespace ortex {

namespace {

// Log texts pass through Printable before they reach a cell. The search text is built from the
// finished cells, so it sees the same form.
QString Q(const std::string& utf8) { return QString::fromStdString(Printable(utf8)); }

// A name folded for the search: letter case ignored, and ё read as е, as it is often typed.
QString SearchFold(const QString& text) {
    // Both the rows' names and the typed text go through this, so they can be compared directly.
    // Case is folded first, so a capital Ё is already ё when the replacement runs: "  Пётр
    // Иванов " becomes "петр иванов".
    return text.simplified().toCaseFolded().replace(QChar(0x0451), QChar(0x0435));
}

// Relies on the enum keeping the six quiz pages, the test starts and the right answers next to
// each other.
bool IsNumberColumn(int column) { return column >= ccAttempts11 && column <= ccCorrect; }

// A row stays the same row while its sitting is the same, also when the registration's "Test.txt"
// has become the complete "Test.exe"; a log without a known sitting is known by its path.
std::string RowKey(const TClassRow& row) {
    // The prefixes keep an Id and a path with the same text from becoming one key.
    return row.Sitting ? "s" + row.Sitting->Id : "p" + row.Entry.Path;
}

// The path is compared as well, because a row known by its sitting keeps its key when its file
// changes name, and the file cell must then be redrawn.
bool SameRow(const TClassRow& a, const TClassRow& b) {
    return a.Entry.Bytes == b.Entry.Bytes && a.Sitting == b.Sitting && a.Entry.Path == b.Entry.Path;
}

}  // namespace

TClassModel::TClassModel(QObject* parent) : QAbstractTableModel(parent) {}

// Builds all the cell texts once, so that data() only looks them up. Cells whose value is unknown
// stay empty. Key is left for the caller to fill in.
TClassModel::TShownRow TClassModel::Show(TClassRow row) {
    TShownRow shown;
    const TLogRecord& r = row.Entry.Record;
    auto& t = shown.Text;
    t[ccSurname] = Q(r.Surname);
    t[ccFirstName] = Q(r.FirstName);
    t[ccGroup] = Q(r.Group);
    if (row.Sitting && row.Finished) t[ccFinished] = Q(FinishedText(row.Sitting->Finished));
    if (row.DurationSeconds) t[ccDuration] = Q(DurationText(*row.DurationSeconds));
    // An incomplete log leaves these eight cells blank instead of showing zeros; SortKey gives the
    // same cells -1.
    if (r.Complete) {
        for (int i = 0; i < 6; ++i)
            t[ccAttempts11 + i] = QString::number(r.QuizAttempts[static_cast<std::size_t>(i)]);
        t[ccTestStarts] = QString::number(r.TestAttempts);
        t[ccCorrect] = QString::number(r.CorrectCount);
    }
    t[ccStatus] = QString::fromUtf8(StatusText(row.Status));
    t[ccFile] = Q(row.Entry.Path);
    // Surname, one space, first name: a search for "иванов п" finds "иванов петр", but "петр
    // иванов" does not, since the filter looks for one unbroken part.
    shown.Search = SearchFold(t[ccSurname] + QLatin1Char(' ') + t[ccFirstName]);
    // Moved last, because r refers into row and the cells above are read through it.
    shown.Row = std::move(row);
    return shown;
}

// Merges in three steps whose order matters: vanished rows go first, then the kept ones are
// updated in place, then new ones are appended. Each step leaves FRows and FRanks consistent
// before the views are told.
void TClassModel::SetRows(std::vector<TClassRow> rows) {
    std::unordered_map<std::string, std::size_t> incoming;
    std::vector<std::string> keys(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        keys[i] = RowKey(rows[i]);
        // Two copies of one sitting's log are two rows, each known by its path; rows of an
        // archive may share a path (the same computer over the terms) and are told by their place.
        if (!incoming.emplace(keys[i], i).second) {
            // emplace does not overwrite, so the first row keeps the plain key. Three rows of
            // sitting 7, all at path "a", get the keys "s7", "pa" and "pa#2", the last number
            // being the row's index in the scan.
            keys[i] = "p" + rows[i].Entry.Path;
            if (!incoming.emplace(keys[i], i).second) {
                keys[i].append(1, '#').append(std::to_string(i));
                incoming.emplace(keys[i], i);
            }
        }
    }
    // Indexed like the incoming rows: true once a row has been matched to one already in the
    // table. Those left false are the new ones.
    std::vector<bool> placed(rows.size(), false);

    // Vanished logs, from the end so that the indices before stay valid; one signal a run of rows.
    for (int last = static_cast<int>(FRows.size()) - 1; last >= 0;) {
        // With rows A B C D where B and C have vanished, D is passed over, then last = 2 and first
        // = 1 make one removal of rows 1 to 2, and the walk goes on at A.
        if (incoming.count(FRows[static_cast<std::size_t>(last)].Key) != 0) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && incoming.count(FRows[static_cast<std::size_t>(first - 1)].Key) == 0) --first;
        // Qt requires this call before the data changes and endRemoveRows after it, or the views
        // and the filter lose track of their indices.
        beginRemoveRows({}, first, last);
        FRows.erase(FRows.begin() + first, FRows.begin() + last + 1);
        // The ranks are cut along with the rows so that SortKey still reads the right place. The
        // gaps left in the numbers do not alter the order, so no new ranking is needed here.
        // Columns that are not ranked have empty vectors, which the size check passes over.
        for (auto& ranks : FRanks) {
            if (ranks.size() > static_cast<std::size_t>(last))
                ranks.erase(ranks.begin() + first, ranks.begin() + last + 1);
        }
        endRemoveRows();
        last = first - 1;
    }

    // Changed logs in place.
    std::vector<int> changed;
    for (std::size_t i = 0; i < FRows.size(); ++i) {
        // The key is certain to be found, since the loop above has removed each row whose key is
        // not among the incoming ones.
        const std::size_t from = incoming.at(FRows[i].Key);
        placed[from] = true;
        if (!SameRow(FRows[i].Row, rows[from])) {
            // Show returns a row with an empty Key, so the key has to be set again or the next
            // scan would take this row for a vanished one.
            FRows[i] = Show(std::move(rows[from]));
            FRows[i].Key = keys[from];
            changed.push_back(static_cast<int>(i));
        }
    }
    if (!changed.empty()) {
        // Ranked before the signals, because the filter sorts again on dataChanged and reads the
        // ranks then. Unchanged rows may get other numbers, but their order among themselves
        // stays, so they need no signal.
        Rank();
        for (const int row : changed) emit dataChanged(index(row, 0), index(row, ClassColumnCount - 1));
    }

    // New logs at the end, in the scan's order.
    std::vector<TShownRow> added;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (placed[i]) continue;
        added.push_back(Show(std::move(rows[i])));
        added.back().Key = keys[i];
    }
    // An insertion of no rows would be an invalid range for beginInsertRows, hence the check.
    if (!added.empty()) {
        const int first = static_cast<int>(FRows.size());
        beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
        for (auto& row : added) FRows.push_back(std::move(row));
        // Must come before endInsertRows: the filter then asks for the sort keys of the new rows,
        // and without ranks for them SortKey would read past the end of FRanks.
        Rank();
        endInsertRows();
    }
    // Sent after each merge, even when the scan brought no change.
    emit RowsChanged();
}

// Turns the locale's order of texts into integers, so that text columns sort like numeric ones.
// Equal texts share a rank: the groups "10Б", "2А", "2А" get 1, 0, 0, as numeric mode puts 2
// before 10.
void TClassModel::Rank() {
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    for (const int column : {ccSurname, ccFirstName, ccGroup, ccFile}) {
        // Sort keys are computed once per row, which spares the sort a full collation at each
        // comparison.
        std::vector<QCollatorSortKey> keys;
        keys.reserve(FRows.size());
        for (const auto& row : FRows)
            keys.push_back(collator.sortKey(row.Text[static_cast<std::size_t>(column)]));
        std::vector<int> order(FRows.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return keys[static_cast<std::size_t>(a)].compare(keys[static_cast<std::size_t>(b)]) < 0;
        });
        auto& ranks = FRanks[static_cast<std::size_t>(column)];
        ranks.assign(FRows.size(), 0);
        int rank = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (i > 0 && keys[static_cast<std::size_t>(order[i - 1])].compare(
                             keys[static_cast<std::size_t>(order[i])]) != 0)
                ++rank;
            // order lists rows by place, while FRanks is read by row, so the rank is written at
            // the row's own index.
            ranks[static_cast<std::size_t>(order[i])] = rank;
        }
    }
}

// Gives one integer for each cell. Unknown values are -1, below a real zero, so in ascending order
// they come before the known ones. Text columns need Rank to have run for the present rows.
qint64 TClassModel::SortKey(int row, int column) const {
    const TClassRow& r = Row(row);
    const TLogRecord& log = r.Entry.Record;
    switch (column) {
        case ccSurname:
        case ccFirstName:
        case ccGroup:
        case ccFile:
            return FRanks[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
        case ccFinished:
            return r.Finished ? static_cast<qint64>(*r.Finished) : -1;
        case ccDuration:
            return r.DurationSeconds ? *r.DurationSeconds : -1;
        case ccTestStarts:
            return log.Complete ? qint64(log.TestAttempts) : -1;
        case ccCorrect:
            return log.Complete ? qint64(log.CorrectCount) : -1;
        case ccStatus:
            // The order of the enum is the sort order: registration only, then failed, then
            // passed.
            return static_cast<qint64>(r.Status);
        default:
            if (column >= ccAttempts11 && column < ccAttempts11 + 6)
                return log.Complete
                           ? qint64(log.QuizAttempts[static_cast<std::size_t>(column - ccAttempts11)])
                           : -1;
            return 0;
    }
}

// Takes the cell texts, the same ones the group filter compares with, so a returned name matches
// its rows exactly. If some row has no group, an empty string is among the results.
QStringList TClassModel::Groups() const {
    QStringList groups;
    for (const auto& row : FRows) groups << row.Text[ccGroup];
    groups.removeDuplicates();
    QCollator collator{QLocale()};
    collator.setNumericMode(true);
    // The collator itself serves as the comparison, so "2А" comes before "10Б" here too.
    std::sort(groups.begin(), groups.end(), collator);
    return groups;
}

int TClassModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TClassModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ClassColumnCount;
}

QVariant TClassModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ClassColumnCount) return {};
    const auto& row = FRows[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return row.Text[static_cast<std::size_t>(index.column())];
        case Qt::ToolTipRole:
            return index.column() == ccFile ? row.Text[ccFile] : QVariant();
        case Qt::TextAlignmentRole:
            return IsNumberColumn(index.column()) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
        case SortRole:
            return SortKey(index.row(), index.column());
        default:
            return {};
    }
}

QVariant TClassModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ClassColumnCount) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::ToolTipRole) return {};
    // Most headings are taken from the results tool's columns, whose numbering differs from the
    // enum here; the fixed indices below tie the two together and must follow a change in either.
    const std::vector<std::string>& tool = ResultColumns();
    switch (section) {
        case ccSurname:
        case ccFirstName:
        case ccGroup:
            return QString::fromStdString(tool[static_cast<std::size_t>(section)]);
        case ccFinished:
            return QStringLiteral("Окончено");
        case ccDuration:
            return QStringLiteral("Длительность");
        case ccTestStarts:
            return QString::fromStdString(tool[9]);
        case ccCorrect:
            return QString::fromStdString(tool[10]);
        case ccStatus:
            return QStringLiteral("Итог");
        case ccFile:
            return QString::fromStdString(tool[12]);
        default:
            // The quiz pages start at tool column 3: section ccAttempts11 (5) reads tool[3], and
            // the sixth page, section 10, reads tool[8].
            return QString::fromStdString(tool[static_cast<std::size_t>(3 + section - ccAttempts11)]);
    }
}

TClassFilter::TClassFilter(TClassModel* model, QObject* parent)
    : QSortFilterProxyModel(parent), FModel(model) {
    setSourceModel(model);
    // Filter and sort are applied again when the model reports changed or added rows, so a merge
    // needs no call from outside.
    setDynamicSortFilter(true);
    setSortRole(TClassModel::SortRole);
}

void TClassFilter::SetGroup(const QString& group) {
    if (group == FGroup) return;
    FGroup = group;
    invalidateFilter();
    emit FilterChanged();
}

void TClassFilter::SetStatus(std::optional<TSittingStatus> status) {
    // An empty optional stands for every status.
    if (status == FStatus) return;
    FStatus = status;
    invalidateFilter();
    emit FilterChanged();
}

void TClassFilter::SetSearch(const QString& text) {
    // Compared after folding, so a change of letter case or a trailing space neither filters again
    // nor emits a signal.
    const QString folded = SearchFold(text);
    if (folded == FSearch) return;
    FSearch = folded;
    invalidateFilter();
    emit FilterChanged();
}

// The pointers lead into the model's own storage and hold only until the next SetRows, which may
// move or remove rows.
std::vector<const TClassRow*> TClassFilter::ShownRows() const {
    std::vector<const TClassRow*> rows;
    const int count = rowCount();
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) rows.push_back(&FModel->Row(mapToSource(index(i, 0)).row()));
    return rows;
}

bool TClassFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    const TClassRow& row = FModel->Row(sourceRow);
    // The conditions are joined by "and"; an unset one lets the row through. The cheap status
    // comparison comes first.
    if (FStatus && row.Status != *FStatus) return false;
    if (!FGroup.isEmpty() && FModel->index(sourceRow, ccGroup).data().toString() != FGroup) return false;
    return FSearch.isEmpty() || FModel->SearchKey(sourceRow).contains(FSearch);
}

bool TClassFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    // Both indices belong to the source model, so their rows can be passed to SortKey without
    // mapping.
    const qint64 a = FModel->SortKey(left.row(), left.column());
    const qint64 b = FModel->SortKey(right.row(), right.column());
    if (a != b) return a < b;
    return left.row() < right.row();  // equal keys keep the order the logs were found in
}

}  // namespace ortex
