// The class table for Qt's views: the rows of the logs read, and the teacher's sort and filters over them.
#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "teacher/class_rows.h"

namespace ortex {

enum TClassColumn {
    ccSurname,
    ccFirstName,
    ccGroup,
    ccFinished,
    ccDuration,
    ccAttempts11,  // the six quiz pages follow in order
    ccTestStarts = ccAttempts11 + 6,
    ccCorrect,
    ccStatus,
    ccFile,
    ClassColumnCount
};

// The rows of the latest scan. A new scan is merged in by each log's sitting (by its path when
// its sitting is unknown): a changed log updates its row, a new one is added, a vanished one removed, so that
// the views keep their sort, filter and selection while the class is followed.
class TClassModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The role whose value orders a column (a number for every column, texts ranked by the locale).
    static constexpr int SortRole = Qt::UserRole + 1;

    explicit TClassModel(QObject* parent = nullptr);

    void SetRows(std::vector<TClassRow> rows);
    const TClassRow& Row(int row) const { return FRows[static_cast<std::size_t>(row)].Row; }
    qint64 SortKey(int row, int column) const;
    // Registration texts folded for a search by name.
    const QString& SearchKey(int row) const { return FRows[static_cast<std::size_t>(row)].Search; }
    // The groups among the rows, in the locale's order.
    QStringList Groups() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void RowsChanged();

private:
    struct TShownRow {
        std::string Key;  // what ties the row to its log from one scan to the next
        TClassRow Row;
        std::array<QString, ClassColumnCount> Text;
        QString Search;
    };
    static TShownRow Show(TClassRow row);
    void Rank();

    std::vector<TShownRow> FRows;
    // For each text column, each row's place in the locale's order of that column's texts.
    std::array<std::vector<int>, ClassColumnCount> FRanks;
};

// The teacher's filters (group, status, a part of the name) and the sort by any column.
class TClassFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TClassFilter(TClassModel* model, QObject* parent = nullptr);

    void SetGroup(const QString& group);  // empty: every group
    void SetStatus(std::optional<TSittingStatus> status);
    void SetSearch(const QString& text);

    // The rows in view, in their shown order.
    std::vector<const TClassRow*> ShownRows() const;

signals:
    void FilterChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    TClassModel* FModel;
    QString FGroup;
    std::optional<TSittingStatus> FStatus;
    QString FSearch;
};

}  // namespace ortex
