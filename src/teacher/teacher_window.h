// The teacher's window: the class table with its filters, the summary, the files that are not logs, the
// exports.
#pragma once

#include <QComboBox>
#include <QFutureWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStringList>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include "teacher/class_model.h"
#include "teacher/class_watch.h"
#include "teacher/summary_view.h"

namespace ortex {

class TTeacherWindow : public QMainWindow {
    Q_OBJECT
public:
    // The folders are watched this long after their rows are shown, so that the first paint
    // does not wait for thousands of watches.
    static constexpr int WatchDelayMs = 50;

    explicit TTeacherWindow(QWidget* parent = nullptr);
    ~TTeacherWindow() override;

    // Opens these files and folders in place of the ones open (Add: beside them) and follows them.
    void Open(const QStringList& sources);
    void Add(const QStringList& sources);
    // Shows the logs of an archive (an SQLite file or a PostgreSQL address) in place of the
    // folders; false after an error box, the table then as it was.
    bool OpenArchive(const QString& target);
    // Reads the opened folders (or archive) again, keeping the sort, filters and selection.
    void Rescan();

    const QStringList& Sources() const { return FSources; }
    TClassModel& Model() { return FModel; }
    TClassFilter& Filter() { return FFilter; }
    TSummaryView* Summary() const { return FSummary; }
    TClassWatch& Watch() { return FWatch; }

    // The window's commands, also reached by the menu.
    void ChooseFolder();
    void ChooseFiles();
    void ChooseArchive();
    void SaveCsv();
    void SavePdf();
    void Print();
    void ToArchive();
    bool SaveCsvTo(const QString& path);  // false after an error box
    void SavePdfTo(const QString& path);
    // Adds the rows in view to the archive at target (an SQLite file or a PostgreSQL address)
    // and says how many were added and how many were there; false after an error box.
    bool ArchiveTo(const QString& target);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenus();
    void ShowSummary();
    void ShowGroups();
    void ShowSkipped(const std::vector<TScanEntry>& skipped);
    void ShowStatus();
    void Error(const QString& text);
    void ShowRows(TClassScan scan);
    void ShowScan(TClassScan scan);  // the rows of a scan of the folders, then their watch
    // A rescan asked for by the watcher runs in the background, so that a large folder followed
    // never freezes the window; one more follows if changes came meanwhile.
    void Follow();
    void Followed();
    // Asks for an archive: an SQLite file (picked or typed) or a PostgreSQL address.
    QString AskArchive(const QString& title, const QString& note, bool existing);
    QString PrintTitle() const;

    TClassModel FModel;
    TClassFilter FFilter;
    TClassWatch FWatch;
    QStringList FSources;
    QString FArchive;          // the archive shown instead of folders, when one is
    unsigned FGeneration = 0;  // counts the changes of what is open and the scans made in the window
    QFutureWatcher<TClassScan> FFollowing;
    unsigned FFollowGeneration = 0;
    bool FFollowAgain = false;
    QTableView* FTable;
    QLineEdit* FSearch;
    QComboBox* FGroup;
    QComboBox* FStatus;
    TSummaryView* FSummary;
    QLabel* FSkippedTitle;
    QTreeWidget* FSkipped;
    QLabel* FStatusText;
    QTimer FSummaryDue;
    bool FColumnsSized = false;
};

}  // namespace ortex
