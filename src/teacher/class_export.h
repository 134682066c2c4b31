// The rows in view written out: the tool's CSV, and the printed or PDF page of the table with the summary.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "teacher/class_rows.h"

class QAbstractItemModel;
class QPrinter;

namespace ortex {

class TSummaryView;

// The CSV of ortex-results --csv for these rows, in their order. Written to a temporary file
// beside `path` and renamed over it, so that an existing file is replaced only by a whole one.
// Empty on success, else the reason in Russian.
QString SaveClassCsv(const QString& path, const std::vector<const TClassRow*>& rows);

// The table as the view shows it (its columns, rows in view order) and the summary, as one
// document printed on `printer` (a printer, or a PDF file). `title` heads the first page.
void PrintClass(QPrinter& printer, const QString& title, const QAbstractItemModel& shown,
                const TSummaryView& summary);

}  // namespace ortex
