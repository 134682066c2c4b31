// The teacher's window built from plain Qt widgets over the class model.
#include "teacher/teacher_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "results/results_archive.h"
#include "results/results_output.h"
#include "teacher/archive_rows.h"
#include "teacher/class_export.h"

namespace ortex {

namespace {

// Lets a teacher open folders, single logs or an archive, filter and sort the rows, and save,
// print or archive those in view. Folders and an archive exclude each other: while FArchive is not
// empty it names the source, and FSources is empty. Both reach the table through ShowRows; a
// folder scan also sets up the watch, whose notices start a background scan. FGeneration rises
// with an opened archive and with each direct folder scan, so that results and timers begun
// earlier can be recognised and dropped. The summary and the outputs take the filter's rows, not
// the whole model.
const char* const Caption = "Ортекс — результаты занятий";

// For display only: paths, reasons and errors pass through Printable on their way to a widget,
// while the names used to open files come from Paths.
QString Q(const std::string& utf8) { return QString::fromStdString(Printable(utf8)); }

std::vector<std::string> Paths(const QStringList& sources) {
    std::vector<std::string> paths;
    // encodeName gives the bytes the file system knows the name by; ShowScan goes the other way
    // with decodeName.
    for (const QString& source : sources) paths.push_back(QFile::encodeName(source).toStdString());
    return paths;
}

QLabel* Buddy(const QString& text, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // The buddy gives the label's & letter a target: Alt with that letter moves the focus to the
    // field.
    label->setBuddy(field);
    return label;
}

}  // namespace

TTeacherWindow::TTeacherWindow(QWidget* parent) : QMainWindow(parent), FFilter(&FModel) {
    setObjectName(QStringLiteral("TeacherWindow"));
    setWindowTitle(QString::fromUtf8(Caption));
    setAcceptDrops(true);

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    auto* filters = new QHBoxLayout;
    FSearch = new QLineEdit(central);
    FSearch->setObjectName(QStringLiteral("Search"));
    FSearch->setClearButtonEnabled(true);
    FSearch->setPlaceholderText(QStringLiteral("фамилия или имя"));
    FSearch->setAccessibleName(QStringLiteral("Поиск по фамилии и имени"));
    FGroup = new QComboBox(central);
    FGroup->setObjectName(QStringLiteral("GroupFilter"));
    FGroup->setAccessibleName(QStringLiteral("Группа"));
    FGroup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    FStatus = new QComboBox(central);
    FStatus->setObjectName(QStringLiteral("StatusFilter"));
    FStatus->setAccessibleName(QStringLiteral("Итог"));
    // The status travels as item data, with -1 for no filter, so the handler below does not depend
    // on the order of the items.
    FStatus->addItem(QStringLiteral("все"), -1);
    for (const TSittingStatus s :
         {TSittingStatus::RegistrationOnly, TSittingStatus::TestFailed, TSittingStatus::TestPassed}) {
        FStatus->addItem(QString::fromUtf8(StatusText(s)), static_cast<int>(s));
    }
    filters->addWidget(Buddy(QStringLiteral("&Поиск:"), FSearch, central));
    filters->addWidget(FSearch, 1);
    filters->addWidget(Buddy(QStringLiteral("&Группа:"), FGroup, central));
    filters->addWidget(FGroup);
    filters->addWidget(Buddy(QStringLiteral("И&тог:"), FStatus, central));
    filters->addWidget(FStatus);
    outer->addLayout(filters);

    auto* split = new QSplitter(Qt::Horizontal, central);
    split->setObjectName(QStringLiteral("Split"));
    auto* left = new QSplitter(Qt::Vertical, split);
    FTable = new QTableView(left);
    FTable->setObjectName(QStringLiteral("ClassTable"));
    FTable->setAccessibleName(QStringLiteral("Результаты занятий"));
    FTable->setModel(&FFilter);
    FTable->setSortingEnabled(true);
    // The order of a first start; a saved header state, restored below, brings its own sort column
    // and direction.
    FTable->sortByColumn(ccSurname, Qt::AscendingOrder);
    FTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    FTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTable->setAlternatingRowColors(true);
    FTable->setWordWrap(false);
    FTable->verticalHeader()->hide();
    FTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font's plus 8 pixels, the same for all rows, so no row has to be measured.
    // changeEvent repeats this sum, and the two must agree.
    FTable->verticalHeader()->setDefaultSectionSize(FTable->fontMetrics().height() + 8);
    FTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    FTable->horizontalHeader()->setStretchLastSection(false);
    FTable->horizontalHeader()->setSectionsMovable(true);
    // The first widths from the texts of the first rows: enough for a class, quick for a term's share.
    FTable->horizontalHeader()->setResizeContentsPrecision(200);
    auto* skippedBox = new QWidget(left);
    auto* skippedLayout = new QVBoxLayout(skippedBox);
    skippedLayout->setContentsMargins(0, 0, 0, 0);
    FSkipped = new QTreeWidget(skippedBox);
    FSkipped->setObjectName(QStringLiteral("Skipped"));
    FSkipped->setAccessibleName(QStringLiteral("Файлы, которые не прочитаны как журналы"));
    FSkipped->setColumnCount(2);
    FSkipped->setHeaderLabels({QStringLiteral("Файл"), QStringLiteral("Причина")});
    FSkipped->setRootIsDecorated(false);
    // The title stays empty until ShowSkipped writes the number of files into it.
    FSkippedTitle = Buddy(QString(), FSkipped, skippedBox);
    skippedLayout->addWidget(FSkippedTitle);
    skippedLayout->addWidget(FSkipped);
    left->addWidget(FTable);
    left->addWidget(skippedBox);
    left->setStretchFactor(0, 5);
    left->setStretchFactor(1, 1);
    left->setSizes({500, 100});
    FSummary = new TSummaryView(split);
    split->addWidget(left);
    split->addWidget(FSummary);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    outer->addWidget(split, 1);
    setCentralWidget(central);
    FStatusText = new QLabel(this);
    FStatusText->setObjectName(QStringLiteral("StatusText"));
    statusBar()->addWidget(FStatusText, 1);

    setTabOrder(FSearch, FGroup);
    setTabOrder(FGroup, FStatus);
    setTabOrder(FStatus, FTable);
    setTabOrder(FTable, FSkipped);
    BuildMenus();

    connect(FSearch, &QLineEdit::textChanged, this, [this](const QString& text) { FFilter.SetSearch(text); });
    // Index 0 is the entry for all groups and -1 an empty box; both become an empty string, which
    // stands for no group filter.
    connect(FGroup, &QComboBox::currentIndexChanged, this,
            [this] { FFilter.SetGroup(FGroup->currentIndex() <= 0 ? QString() : FGroup->currentText()); });
    connect(FStatus, &QComboBox::currentIndexChanged, this, [this] {
        const int s = FStatus->currentData().toInt();
        FFilter.SetStatus(s < 0 ? std::nullopt : std::optional(static_cast<TSittingStatus>(s)));
    });
    // One summary for a burst of changes to the rows in view.
    FSummaryDue.setSingleShot(true);
    // Zero waits only until the event loop comes round again. Starting a timer that is already
    // pending restarts it and adds no second timeout.
    FSummaryDue.setInterval(0);
    connect(&FSummaryDue, &QTimer::timeout, this, &TTeacherWindow::ShowSummary);
    auto later = [this] { FSummaryDue.start(); };
    connect(&FFilter, &QAbstractItemModel::rowsInserted, this, later);
    connect(&FFilter, &QAbstractItemModel::rowsRemoved, this, later);
    connect(&FFilter, &QAbstractItemModel::modelReset, this, later);
    connect(&FFilter, &QAbstractItemModel::layoutChanged, this, later);
    connect(&FFilter, &QAbstractItemModel::dataChanged, this, later);
    connect(&FFilter, &TClassFilter::FilterChanged, this, later);
    // The path of a change on disk: RescanDue calls Follow, the scan runs in a worker thread, and
    // its finished signal brings the result to Followed.
    connect(&FWatch, &TClassWatch::RescanDue, this, &TTeacherWindow::Follow);
    connect(&FFollowing, &QFutureWatcher<TClassScan>::finished, this, &TTeacherWindow::Followed);

    QSettings settings;
    // Without a usable saved geometry, as on a first start, the window takes nine tenths of the
    // free screen each way: 1920 by 1080 gives 1728 by 972.
    if (!restoreGeometry(settings.value(QStringLiteral("window/geometry")).toByteArray())) {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        resize(screen.width() * 9 / 10, screen.height() * 9 / 10);
    }
    // False when there is no usable saved state. ShowRows then fits the columns to the first rows
    // that arrive, once, and leaves the widths alone afterwards.
    FColumnsSized = FTable->horizontalHeader()->restoreState(
        settings.value(QStringLiteral("window/columns")).toByteArray());
    split->restoreState(settings.value(QStringLiteral("window/split")).toByteArray());
    // The connections are in place but no signal has come yet, so the first texts are filled in by
    // hand.
    ShowGroups();
    ShowSummary();
    ShowStatus();
}

TTeacherWindow::~TTeacherWindow() = default;

void TTeacherWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
    file->addAction(QStringLiteral("Открыть &папку…"), QKeySequence::Open, this,
                    &TTeacherWindow::ChooseFolder);
    file->addAction(QStringLiteral("Открыть &журналы…"), this, &TTeacherWindow::ChooseFiles);
    file->addAction(QStringLiteral("Открыть а&рхив…"), this, &TTeacherWindow::ChooseArchive);
    file->addAction(QStringLiteral("&Обновить"), QKeySequence::Refresh, this, &TTeacherWindow::Rescan);
    file->addSeparator();
    file->addAction(QStringLiteral("Сохранить &CSV…"), QKeySequence::Save, this, &TTeacherWindow::SaveCsv);
    file->addAction(QStringLiteral("Сохранить P&DF…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), this,
                    &TTeacherWindow::SavePdf);
    file->addAction(QStringLiteral("&Печать…"), QKeySequence::Print, this, &TTeacherWindow::Print);
    file->addAction(QStringLiteral("В &архив…"), this, &TTeacherWindow::ToArchive);
    file->addSeparator();
    file->addAction(QStringLiteral("&Выход"), QKeySequence::Quit, this, &QWidget::close);
    QMenu* view = menuBar()->addMenu(QStringLiteral("&Вид"));
    // The header's click for the keyboard: the column of the current cell, again for the other order.
    view->addAction(
        QStringLiteral("&Упорядочить по текущему столбцу"), QKeySequence(Qt::CTRL | Qt::Key_R), this, [this] {
            // With no current cell the surname column stands in.
            const int column = FTable->currentIndex().isValid() ? FTable->currentIndex().column() : ccSurname;
            QHeaderView* header = FTable->horizontalHeader();
            const bool again = header->sortIndicatorSection() == column;
            // Only a column already sorted ascending turns to descending; another column, or one
            // sorted descending, becomes ascending.
            FTable->sortByColumn(column, again && header->sortIndicatorOrder() == Qt::AscendingOrder
                                             ? Qt::DescendingOrder
                                             : Qt::AscendingOrder);
        });
    view->addAction(QStringLiteral("&Поиск"), QKeySequence::Find, this, [this] {
        FSearch->setFocus(Qt::ShortcutFocusReason);
        // The old search text is selected, so that typing replaces it.
        FSearch->selectAll();
    });
}

// Replaces the open sources; Add then drops an open archive and does the scan.
void TTeacherWindow::Open(const QStringList& sources) {
    FSources.clear();
    Add(sources);
}

void TTeacherWindow::Add(const QStringList& sources) {
    // Leaving an archive starts from an empty list, so folders dropped on an archive's table are
    // shown alone and not mixed with its rows.
    if (!FArchive.isEmpty()) {
        FArchive.clear();
        FSources.clear();
    }
    for (const QString& source : sources) {
        // Only an equal string counts as a duplicate. The order of opening is kept, for the scan
        // and for the status bar.
        if (!FSources.contains(source)) FSources << source;
    }
    // Runs even when nothing new was added, so dropping a folder that is already open reads it
    // again.
    Rescan();
}

// The archive is read before anything changes: after a failure the old rows, sources and watch
// stay as they were, and the false result keeps ChooseArchive from remembering the target.
bool TTeacherWindow::OpenArchive(const QString& target) {
    TArchiveRead read = ReadArchive(target.toStdString());
    if (!read.Ok) {
        Error(QStringLiteral("Архив «%1» не прочитан: %2").arg(target, Q(read.Error)));
        return false;
    }
    FWatch.Stop();
    // Makes a background scan or a delayed Watch begun for the folders out of date, so that
    // neither can act on the archive's table later.
    ++FGeneration;
    // The source is switched before ShowRows, because ShowStatus, called from there, writes it
    // into the status bar.
    FArchive = target;
    FSources.clear();
    ShowRows(std::move(read.Scan));
    return true;
}

// Reads the current source again in the window's own thread, so the new rows are in place on
// return. If an archive can't be read, the error is shown and the old rows remain.
void TTeacherWindow::Rescan() {
    if (!FArchive.isEmpty()) {
        TArchiveRead read = ReadArchive(FArchive.toStdString());
        if (read.Ok) {
            ShowRows(std::move(read.Scan));
        } else {
            Error(QStringLiteral("Архив «%1» не прочитан: %2").arg(FArchive, Q(read.Error)));
        }
        return;
    }
    ++FGeneration;  // a scan still running in the background is out of date
    ShowScan(ScanClass(Paths(FSources)));
}

void TTeacherWindow::Follow() {
    // An archive is not watched; a notice that still arrives from the folders open before it is
    // ignored.
    if (!FArchive.isEmpty()) return;
    // One scan runs at a time. Any number of notices during it become a single flag, and Followed
    // then scans once more, since the running scan may have read a folder before it changed.
    if (FFollowing.isRunning()) {
        FFollowAgain = true;
        return;
    }
    // Follow notes the number but does not raise it: its result counts unless the teacher opens or
    // rereads something meanwhile.
    FFollowGeneration = FGeneration;
    // The paths are copied into the task, so the worker touches no member of the window and
    // FSources may change while it runs.
    FFollowing.setFuture(QtConcurrent::run([paths = Paths(FSources)] { return ScanClass(paths); }));
}

void TTeacherWindow::Followed() {
    // A scan begun at generation 4 is dropped when a direct rescan has made it 5, as the table
    // already holds newer rows.
    if (FFollowGeneration == FGeneration && FArchive.isEmpty()) ShowScan(FFollowing.result());
    // Checked even when the result was dropped. The flag is cleared before the call, so one repeat
    // follows and not an endless chain.
    if (FFollowAgain) {
        FFollowAgain = false;
        Follow();
    }
}

void TTeacherWindow::ShowScan(TClassScan scan) {
    // The paths are copied out before the scan is moved into ShowRows, after which its rows can't
    // be relied on.
    QStringList files;
    for (const TClassRow& row : scan.Rows)
        files << QFile::decodeName(QByteArray::fromStdString(row.Entry.Path));
    ShowRows(std::move(scan));
    // Watching thousands of folders takes a while: the rows are painted first.
    QTimer::singleShot(WatchDelayMs, this, [this, files, generation = FGeneration] {
        // Another source may have been opened during the delay; the files are watched only while
        // they still belong to FSources. The timer is bound to the window and lapses if the window
        // is destroyed first.
        if (generation == FGeneration && FArchive.isEmpty()) FWatch.Watch(FSources, files);
    });
}

// Both a folder scan and an archive put their rows into the table here. The model is filled first,
// because the column fit, the groups and the status bar all read from it.
void TTeacherWindow::ShowRows(TClassScan scan) {
    FModel.SetRows(std::move(scan.Rows));
    // An empty result does not use up the one automatic fit; it waits for the first rows.
    if (!FColumnsSized && FModel.rowCount() > 0) {
        FTable->resizeColumnsToContents();
        FColumnsSized = true;
    }
    ShowSkipped(scan.Skipped);
    ShowGroups();
    ShowStatus();
}

// Summarizes only the rows that pass the filters, so the figures agree with the table. The status
// bar is rewritten too, as its count of shown rows changes at the same moments.
void TTeacherWindow::ShowSummary() {
    FSummary->Show(Summarize(FFilter.ShownRows()));
    ShowStatus();
}

void TTeacherWindow::ShowGroups() {
    // Remembered by text, because indexes shift when groups come and go. Index 0, no filter, gives
    // an empty string.
    const QString current = FGroup->currentIndex() > 0 ? FGroup->currentText() : QString();
    QStringList wanted = {QStringLiteral("все")};
    wanted << FModel.Groups();
    QStringList have;
    for (int i = 0; i < FGroup->count(); ++i) have << FGroup->itemText(i);
    // An unchanged list is left alone, so an ordinary rescan does not rebuild the box under the
    // teacher's hand.
    if (have == wanted) return;
    // clear and addItems move the current index, and their signals would take the group filter off
    // and put it on again. With the signals blocked the filter keeps its group throughout.
    const QSignalBlocker quiet(FGroup);
    FGroup->clear();
    FGroup->addItems(wanted);
    // A group chosen stays chosen while its rows are away, so that a rescan never drops the filter.
    if (!current.isEmpty()) {
        // If "101" is chosen and the new rows hold only "102", the box gets the entry for all,
        // "102" and "101", with "101" still current.
        if (FGroup->findText(current) < 0) FGroup->addItem(current);
        FGroup->setCurrentIndex(FGroup->findText(current));
    }
}

void TTeacherWindow::ShowSkipped(const std::vector<TScanEntry>& skipped) {
    FSkipped->clear();
    // Gathered first and added in one call, so that a long list does not update the tree item by
    // item.
    QList<QTreeWidgetItem*> items;
    for (const TScanEntry& entry : skipped)
        items << new QTreeWidgetItem(QStringList{Q(entry.Path), Q(entry.Reason)});
    FSkipped->addTopLevelItems(items);
    FSkippedTitle->setText(QStringLiteral("&Не журналы (%1):").arg(skipped.size()));
    if (!skipped.empty()) FSkipped->resizeColumnToContents(0);
}

void TTeacherWindow::ShowStatus() {
    QStringList shown;
    for (const QString& source : FSources) shown << QDir::toNativeSeparators(source);
    if (!FArchive.isEmpty()) shown << QStringLiteral("архив ") + FArchive;
    // With 30 logs of which 12 pass the filters, the counts read 30 and 12. The sources are filled
    // in last, so a folder name that contains "%1" is not taken for a place to fill.
    FStatusText->setText(
        QStringLiteral("Журналов: %1, показано: %2. Открыто: %3")
            .arg(FModel.rowCount())
            .arg(FFilter.rowCount())
            .arg(shown.isEmpty() ? QStringLiteral("ничего") : shown.join(QStringLiteral(", "))));
}

// Returns only when the teacher closes the box. Timers and finished scans are still delivered
// meanwhile, so members may have changed by then.
void TTeacherWindow::Error(const QString& text) {
    QMessageBox::critical(this, QStringLiteral("Ортекс"), text);
}

// With group "101" chosen the caption is followed by ", группа 101"; index 0 adds nothing.
QString TTeacherWindow::PrintTitle() const {
    QString title = QString::fromUtf8(Caption);
    if (FGroup->currentIndex() > 0) title += QStringLiteral(", группа ") + FGroup->currentText();
    return title;
}

void TTeacherWindow::ChooseFolder() {
    QSettings settings;
    // The folder picked last comes first; before any pick the dialog starts at the first open
    // source, or at an empty path when there is none.
    const QString start = settings.value(QStringLiteral("lastFolder"), FSources.value(0)).toString();
    const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("Папка с журналами"), start);
    if (dir.isEmpty()) return;
    settings.setValue(QStringLiteral("lastFolder"), dir);
    Open({dir});
}

void TTeacherWindow::ChooseFiles() {
    QSettings settings;
    const QStringList files = QFileDialog::getOpenFileNames(
        this, QStringLiteral("Журналы"), settings.value(QStringLiteral("lastFolder")).toString(),
        QStringLiteral("Журналы урока (Test.exe Test.txt Test-*.exe);;Все файлы (*)"));
    if (files.isEmpty()) return;
    // The folder of the first file, kept under the key ChooseFolder also uses, so the two dialogs
    // start from the same place.
    settings.setValue(QStringLiteral("lastFolder"), QFileInfo(files.first()).absolutePath());
    // Replaces what was open, whereas a drop adds to it.
    Open(files);
}

bool TTeacherWindow::SaveCsvTo(const QString& path) {
    // An empty string means success; otherwise it is the reason, which goes into the message.
    const QString error = SaveClassCsv(path, FFilter.ShownRows());
    if (error.isEmpty()) return true;
    Error(QStringLiteral("Таблица не сохранена в «%1»: %2.").arg(QDir::toNativeSeparators(path), error));
    return false;
}

void TTeacherWindow::SaveCsv() {
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить таблицу CSV"),
                                     QStringLiteral("результаты.csv"), QStringLiteral("Таблица CSV (*.csv)"));
    if (!path.isEmpty()) SaveCsvTo(path);
}

void TTeacherWindow::SavePdfTo(const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(PrintTitle());
    // Gets the filter and the summary view themselves, so the paper follows what the window shows
    // at this moment.
    PrintClass(printer, PrintTitle(), FFilter, *FSummary);
    // The printer's state and the file are both checked, so a missing file is reported even when
    // the printer claims no error.
    if (printer.printerState() == QPrinter::Error || !QFileInfo(path).isFile()) {
        Error(QStringLiteral("PDF не записан в «%1».").arg(QDir::toNativeSeparators(path)));
    }
}

void TTeacherWindow::SavePdf() {
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить PDF"), QStringLiteral("результаты.pdf"),
                                     QStringLiteral("Документ PDF (*.pdf)"));
    if (!path.isEmpty()) SavePdfTo(path);
}

void TTeacherWindow::Print() {
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog opens, so landscape is the starting choice and the teacher can still
    // change it.
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(PrintTitle());
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Печать таблицы"));
    if (dialog.exec() != QDialog::Accepted) return;
    PrintClass(printer, PrintTitle(), FFilter, *FSummary);
    if (printer.printerState() == QPrinter::Error) Error(QStringLiteral("Таблица не напечатана."));
}

bool TTeacherWindow::ArchiveTo(const QString& target) {
    // Rows read back from an archive carry no log bytes to key on: they are in an archive already.
    std::vector<TScanEntry> entries;
    for (const TClassRow* row : FFilter.ShownRows()) {
        if (!row->Entry.Bytes.empty()) entries.push_back(row->Entry);
    }
    // Ends before ArchiveLogs is called, so the target is not touched when there is nothing to
    // add.
    if (entries.empty()) {
        Error(
            QStringLiteral("В таблице нет журналов из папок: строки, прочитанные из архива, уже в архиве."));
        return false;
    }
    const TArchiveOutcome outcome = ArchiveLogs(target.toStdString(), entries);
    if (!outcome.Ok) {
        Error(QStringLiteral("Архив не записан: %1").arg(Q(outcome.Error)));
        return false;
    }
    // Logs the archive already had are counted beside the added ones and are no failure.
    QMessageBox::information(this, QStringLiteral("Ортекс"),
                             QStringLiteral("В архив добавлено журналов: %1, уже были в архиве: %2.")
                                 .arg(outcome.Added)
                                 .arg(outcome.Known));
    return true;
}

// Returns the chosen target, or an empty string after Cancel or a refused address; both callers
// then do nothing. existing decides which file dialog the button opens: one for a file that is
// there, or one that also takes a new name.
QString TTeacherWindow::AskArchive(const QString& title, const QString& note, bool existing) {
    QSettings settings;
    QDialog dialog(this);
    dialog.setWindowTitle(title);
    auto* form = new QFormLayout(&dialog);
    auto* target = new QLineEdit(settings.value(QStringLiteral("archive")).toString(), &dialog);
    target->setObjectName(QStringLiteral("ArchiveTarget"));
    target->setMinimumWidth(target->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 50);
    auto* pick = new QPushButton(QStringLiteral("&Файл…"), &dialog);
    auto* row = new QHBoxLayout;
    row->addWidget(target, 1);
    row->addWidget(pick);
    form->addRow(Buddy(QStringLiteral("&Архив:"), target, &dialog), row);
    form->addRow(new QLabel(
        QStringLiteral("Файл SQLite или адрес postgresql://[пользователь@][сервер][:порт]/[база];\n"
                       "пароль — в ~/.pgpass, не в адресе. ") +
            note,
        &dialog));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The captured references stay valid, because the button can be clicked only while exec below
    // is running, inside this function.
    connect(pick, &QPushButton::clicked, &dialog, [&] {
        const QString filter = QStringLiteral("Архив SQLite (*.sqlite *.db);;Все файлы (*)");
        // The save dialog does not ask about overwriting, since logs are added to an existing
        // archive and do not replace it.
        const QString file =
            existing ? QFileDialog::getOpenFileName(&dialog, QStringLiteral("Архив SQLite"), target->text(),
                                                    filter)
                     : QFileDialog::getSaveFileName(&dialog, QStringLiteral("Архив SQLite"), target->text(),
                                                    filter, nullptr, QFileDialog::DontConfirmOverwrite);
        // Cancelling the file dialog keeps what was typed.
        if (!file.isEmpty()) target->setText(file);
    });
    if (dialog.exec() != QDialog::Accepted) return {};
    // Blanks around a pasted address are cut off; a field of blanks alone becomes empty and counts
    // as no choice.
    const QString chosen = target->text().trimmed();
    // The parse only checks the address here, and pg is then discarded. Other text is taken as a
    // file path and returned unchecked, to be tried by the caller.
    if (IsPgAddress(chosen.toStdString())) {
        TPgAddress pg;
        std::string problem;
        if (!ParsePgAddress(chosen.toStdString(), pg, problem)) {
            Error(QStringLiteral("Адрес архива не принят: %1").arg(Q(problem)));
            return {};
        }
    }
    return chosen;
}

void TTeacherWindow::ToArchive() {
    const QString chosen = AskArchive(QStringLiteral("В архив"),
                                      QStringLiteral("Добавляются журналы, показанные в таблице."), false);
    // Only an address without a password is ever kept (a password is refused above).
    if (!chosen.isEmpty() && ArchiveTo(chosen)) QSettings().setValue(QStringLiteral("archive"), chosen);
}

void TTeacherWindow::ChooseArchive() {
    const QString chosen =
        AskArchive(QStringLiteral("Открыть архив"), QStringLiteral("Архив только читается."), true);
    // Remembered only once the archive has been read, under the key ToArchive uses as well, so
    // each dialog offers the last target that worked.
    if (!chosen.isEmpty() && OpenArchive(chosen)) QSettings().setValue(QStringLiteral("archive"), chosen);
}

// Saves the three settings the constructor restores; their keys must match the ones there.
void TTeacherWindow::closeEvent(QCloseEvent* event) {
    QSettings settings;
    settings.setValue(QStringLiteral("window/geometry"), saveGeometry());
    settings.setValue(QStringLiteral("window/columns"), FTable->horizontalHeader()->saveState());
    // The constructor keeps no member for this splitter, so it is found by its object name, which
    // must stay the same in both places.
    if (auto* split = findChild<QSplitter*>(QStringLiteral("Split")))
        settings.setValue(QStringLiteral("window/split"), split->saveState());
    // A closed window object may live on, and notices should start no more scans for it.
    FWatch.Stop();
    event->accept();
}

void TTeacherWindow::changeEvent(QEvent* event) {
    // Rows as tall as the desktop's font, also when the teacher changes it while the window is open.
    if (event->type() == QEvent::FontChange) {
        FTable->verticalHeader()->setDefaultSectionSize(FTable->fontMetrics().height() + 8);
    }
    // The base class gets every change event, including the font change handled above.
    QMainWindow::changeEvent(event);
}

void TTeacherWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Without this acceptance Qt would send no drop. Any URL will do here; dropEvent picks out the
    // local ones.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TTeacherWindow::dropEvent(QDropEvent* event) {
    QStringList sources;
    for (const QUrl& url : event->mimeData()->urls()) {
        // Web addresses are passed over: from a mixed drop only the local files and folders are
        // opened, and a drop with none of them changes nothing.
        if (url.isLocalFile()) sources << url.toLocalFile();
    }
    if (sources.isEmpty()) return;
    event->acceptProposedAction();
    // Joins the folders already open, but takes the place of an archive.
    Add(sources);
}

}  // namespace ortex
