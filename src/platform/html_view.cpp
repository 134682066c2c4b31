// The HTML view: local pages in UTF-8 or code page 1251, local pictures, local links, nothing else.
#include "platform/html_view.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>

#include "platform/html_charset.h"

namespace ortex {

namespace {

// Pictures in pages are small; anything larger is treated as unreadable rather than read into
// memory.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

// A file's bytes, or why there are none.
struct TFileBytes {
    std::optional<std::string> Bytes;
    bool TooLarge = false;  // otherwise missing or unreadable
};

// Reads a regular file of at most limit bytes. The read itself stops one byte past the limit, so
// a file that grows after its size was looked at is refused all the same.
TFileBytes ReadFileBytes(const std::string& path, qint64 limit) {
    std::error_code error;
    const std::filesystem::path file(path);
    if (!std::filesystem::is_regular_file(file, error)) return {};
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return {};
    if (size > static_cast<std::uintmax_t>(limit)) return {std::nullopt, true};
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    const size_t most = static_cast<size_t>(limit);
    std::string bytes;
    bytes.reserve(static_cast<size_t>(size));
    char chunk[64 * 1024];
    while (in && bytes.size() <= most) {
        in.read(chunk, static_cast<std::streamsize>(std::min(sizeof chunk, most + 1 - bytes.size())));
        bytes.append(chunk, static_cast<size_t>(in.gcount()));
    }
    if (in.bad()) return {};
    if (bytes.size() > most) return {std::nullopt, true};
    return {std::move(bytes)};
}

// Why a page is not shown.
enum TRefusal { rfUnreadable, rfTooLarge, rfTooComplex };

QString ErrorPage(const std::string& path, TRefusal refusal) {
    const QString name = QString::fromStdString(path).toHtmlEscaped();
    QString reason;
    switch (refusal) {
        case rfUnreadable:
            reason = QStringLiteral("Файл «%1» не найден или не может быть прочитан.").arg(name);
            break;
        case rfTooLarge:
            reason = QStringLiteral(
                         "Файл «%1» слишком велик для страницы урока: страница может "
                         "занимать не более %2 КБ.")
                         .arg(name)
                         .arg(THtmlView::MaxPageBytes / 1024);
            break;
        case rfTooComplex:
            reason = QStringLiteral(
                         "Файл «%1» слишком сложен для страницы урока: в нём слишком "
                         "длинные слова, слишком глубоко вложенные элементы или таблицы, "
                         "слишком много рисунков или строк таблиц.")
                         .arg(name);
            break;
    }
    return QStringLiteral("<html><body><h3>Страница не открывается</h3><p>%1</p></body></html>")
        .arg(reason);
}

// Pages written on another system may separate folders with backslashes; a link or picture name
// keeps its meaning with "/" instead.
QUrl WithForwardSlashes(const QUrl& url) {
    if (!url.isRelative()) return url;
    QUrl fixed = url;
    fixed.setPath(url.path(QUrl::FullyDecoded).replace(QLatin1Char('\\'), QLatin1Char('/')),
                  QUrl::DecodedMode);
    return fixed;
}

// The local file a page's URL names, resolved against the directory of the page shown; nothing
// for any URL that is not a local file (network schemes, other hosts, data: URLs).
std::optional<QString> LocalPathOf(const QUrl& url, const std::string& currentFile) {
    QUrl target = WithForwardSlashes(url);
    if (target.isRelative()) {
        const QString dir = QFileInfo(QString::fromStdString(currentFile)).absolutePath();
        target = QUrl::fromLocalFile(dir + QLatin1Char('/')).resolved(target);
    }
    if (!target.isLocalFile()) return std::nullopt;
    if (!target.host().isEmpty() && target.host() != QLatin1String("localhost")) return std::nullopt;
    const QString path = target.toLocalFile();
    if (path.isEmpty()) return std::nullopt;
    return QDir::cleanPath(path);
}

bool IsPageFile(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("htm") || suffix == QLatin1String("html");
}

}  // namespace

namespace {

bool IsOneOf(QStringView name, std::initializer_list<const char*> names) {
    for (const char* candidate : names) {
        if (name == QLatin1String(candidate)) return true;
    }
    return false;
}

// Tags inside a word that do not end it.
bool IsInline(QStringView name) {
    return IsOneOf(name, {"a", "abbr", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "span",
                          "strike", "strong", "sub", "sup", "tt", "u"});
}

// Elements that hold no others, or that Qt closes by itself when the next one starts: neither
// deepens the nesting.
bool NestsNothing(QStringView name) {
    return IsOneOf(name, {"area",  "base",  "br",    "col",  "colgroup", "dd",     "dt",    "embed", "hr",
                          "img",   "input", "li",    "link", "meta",     "option", "p",     "param", "source",
                          "tbody", "td",    "tfoot", "th",   "thead",    "tr",     "track", "wbr"});
}

// The larger of a cell's column and row span; 1 without either.
qint64 CellSpan(QStringView tag) {
    static const QRegularExpression span(QStringLiteral(R"((?:col|row)span\s*=\s*["']?\s*(\d{1,9}))"),
                                         QRegularExpression::CaseInsensitiveOption);
    qint64 widest = 1;
    QRegularExpressionMatchIterator found = span.globalMatch(tag);
    while (found.hasNext()) widest = std::max(widest, found.next().captured(1).toLongLong());
    return widest;
}

}  // namespace

THtmlShape THtmlView::Shape(const QString& html) {
    // Units of layout work per item, outside tables; inside n tables each costs 2^(n+1) as much,
    // as measured (a table's content is measured for its narrowest and widest layout, again in
    // every table around it).
    constexpr qint64 TagWork = 5, CellWork = 10, SpanWork = 40, RowWork = 25, PictureWork = 25;
    THtmlShape shape;
    int word = 0;
    int nesting = 0;
    int tables = 0;
    const auto weight = [&tables] { return tables == 0 ? qint64(1) : qint64(1) << std::min(tables + 1, 40); };
    const QStringView text(html);
    const qsizetype length = text.size();
    qsizetype at = 0;
    while (at < length) {
        if (text[at] != QLatin1Char('<')) {
            if (text[at].isSpace()) {
                word = 0;
            } else {
                shape.LongestWord = std::max(shape.LongestWord, ++word);
            }
            shape.LayoutWork += weight();
            ++at;
            continue;
        }
        if (text.mid(at, 4) == QLatin1String("<!--")) {
            const qsizetype end = text.indexOf(QLatin1String("-->"), at + 4);
            at = end < 0 ? length : end + 3;
            continue;
        }
        qsizetype end = text.indexOf(QLatin1Char('>'), at + 1);
        if (end < 0) end = length;
        const QStringView tag = text.mid(at + 1, end - at - 1);
        at = end + 1;
        const bool closing = tag.startsWith(QLatin1Char('/'));
        qsizetype nameEnd = closing ? 1 : 0;
        while (nameEnd < tag.size() && tag[nameEnd].isLetterOrNumber()) ++nameEnd;
        const QString name = tag.mid(closing ? 1 : 0, nameEnd - (closing ? 1 : 0)).toString().toLower();
        if (name.isEmpty()) continue;  // a declaration (<!DOCTYPE ...>) or a stray "<"
        shape.LayoutWork += TagWork * weight();
        if (!IsInline(name)) word = 0;
        const bool nests = !NestsNothing(name) && !tag.endsWith(QLatin1Char('/'));
        if (closing) {
            if (nests && nesting > 0) --nesting;
            if (name == QLatin1String("table") && tables > 0) --tables;
            continue;
        }
        if (nests) shape.DeepestNesting = std::max(shape.DeepestNesting, ++nesting);
        if (name == QLatin1String("table")) shape.DeepestTable = std::max(shape.DeepestTable, ++tables);
        if (name == QLatin1String("td") || name == QLatin1String("th")) {
            // Every further column or row a cell spans is laid out for every row of the table.
            shape.LayoutWork += (CellWork + SpanWork * (CellSpan(tag) - 1)) * weight();
        } else if (name == QLatin1String("tr")) {
            shape.LayoutWork += RowWork * weight();
        } else if (name == QLatin1String("img")) {
            ++shape.Pictures;
            shape.LayoutWork += PictureWork * weight();
        }
    }
    return shape;
}

bool THtmlView::Fits(const THtmlShape& shape) {
    return shape.LongestWord <= MaxWord && shape.DeepestNesting <= MaxNesting &&
           shape.DeepestTable <= MaxTableDepth && shape.Pictures <= MaxPictures &&
           shape.LayoutWork <= MaxLayoutWork;
}

namespace {

// A screen reader that comes to a view finds its page parsed: asked for the view's description,
// this parses a page left for later and leaves the description to the others.
QAccessibleInterface* ParseBeforeDescribing(const QString&, QObject* object) {
    if (auto* view = qobject_cast<THtmlView*>(object)) view->ParsePendingPage();
    return nullptr;
}

}  // namespace

THtmlView::THtmlView(QWidget* parent) : QTextBrowser(parent) {
    KeepPageColours();
    // Links are followed here, never handed to the desktop or resolved by QTextBrowser itself.
    setOpenExternalLinks(false);
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { doSetSource(url, QTextDocument::UnknownResource); });
}

// A page's background and text are the page's own: white and black where it sets none. Every
// role is set on the view itself, so the colours of the panel it lies on reach neither the page
// nor the view's scroll bars, which keep the program's own colours. Disabled, as it is while
// its window is blocked by another, the view looks as it does enabled.
void THtmlView::KeepPageColours() {
    // Built once for the program's palette, and again only if that changes.
    static qint64 builtFor = -1;
    static QPalette palette;
    const QPalette program = QApplication::palette();
    if (program.cacheKey() != builtFor) {
        palette = QPalette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const QPalette::ColorGroup from = group == QPalette::Disabled ? QPalette::Active : group;
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                const auto colourRole = static_cast<QPalette::ColorRole>(role);
                palette.setColor(group, colourRole, program.color(from, colourRole));
            }
            palette.setColor(group, QPalette::Base, Qt::white);
            palette.setColor(group, QPalette::Text, Qt::black);
        }
        builtFor = program.cacheKey();
    }
    setPalette(palette);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

void THtmlView::Navigate(const std::string& path) { Load(path, false); }

void THtmlView::NavigateLater(const std::string& path) { Load(path, true); }

THtmlView::TPage THtmlView::Judge(const std::string& bytes, const std::string& path) {
    const QString page = QString::fromStdString(DecodeHtmlPage(bytes));
    if (!Fits(Shape(page))) return {ErrorPage(path, rfTooComplex), QUrl(), true};
    // The page arrives as decoded text, so a charset declaration inside it has nothing left to
    // decide; pictures and style sheets are looked up beside the page.
    const QString dir = QFileInfo(QString::fromStdString(path)).absolutePath();
    return {page, QUrl::fromLocalFile(dir + QLatin1Char('/')), false};
}

void THtmlView::Load(const std::string& path, bool later) {
    FCurrentFile = path;
    TFileBytes file = ReadFileBytes(path, MaxPageBytes);
    if (!file.Bytes) {
        FErrorPage = true;
        ShowPage(ErrorPage(path, file.TooLarge ? rfTooLarge : rfUnreadable), QUrl());
        return;
    }
    // Only a view never polished nor laid out leaves its page for later: any other would lay it
    // out now. A screen reader that is active may read the view at any moment: it gets it now.
    if (later && !QAccessible::isActive() && !testAttribute(Qt::WA_WState_Polished) &&
        QTextBrowser::document()->pageSize().isNull()) {
        // Installed with the first page left for later, not before: the first view comes with the
        // main window, whose first paint it would otherwise slow down.
        static const bool installed = [] {
            QAccessible::installFactory(&ParseBeforeDescribing);
            return true;
        }();
        (void)installed;
        FErrorPage = false;
        FPending = TPendingPage{std::move(*file.Bytes), {}};
        return;
    }
    const TPage page = Judge(*file.Bytes, path);
    FErrorPage = page.Error;
    ShowPage(page.Html, page.Base);
}

void THtmlView::JudgePendingPage() const {
    if (!FPending || FPending->Page) return;
    auto* self = const_cast<THtmlView*>(this);
    self->FPending->Page = Judge(FPending->Bytes, FCurrentFile);
    self->FPending->Bytes = std::string();
    self->FErrorPage = FPending->Page->Error;
}

bool THtmlView::ShowsErrorPage() const {
    JudgePendingPage();
    return FErrorPage;
}

void THtmlView::ParsePendingPage() const {
    if (!FPending) return;
    JudgePendingPage();
    auto* self = const_cast<THtmlView*>(this);
    const TPage page = std::move(*self->FPending->Page);
    self->FPending.reset();
    self->ShowPage(page.Html, page.Base);
}

QTextDocument* THtmlView::document() const {
    ParsePendingPage();
    return QTextBrowser::document();
}

QString THtmlView::toPlainText() const {
    ParsePendingPage();
    return QTextBrowser::toPlainText();
}

QString THtmlView::toHtml() const {
    ParsePendingPage();
    return QTextBrowser::toHtml();
}

bool THtmlView::find(const QString& text, QTextDocument::FindFlags options) {
    ParsePendingPage();
    return QTextBrowser::find(text, options);
}

void THtmlView::scrollToAnchor(const QString& name) {
    ParsePendingPage();
    QTextBrowser::scrollToAnchor(name);
}

// Qt polishes a view before it first shows, lays out or renders it.
bool THtmlView::event(QEvent* event) {
    if (event->type() == QEvent::Polish || event->type() == QEvent::Show) ParsePendingPage();
    const bool handled = QTextBrowser::event(event);
    // The view's own paint event draws its frame (the page is the viewport's); the mark goes on
    // top of it. Qt repaints the frame whenever the view gains or loses the focus.
    if (event->type() == QEvent::Paint && ShowsFocusMark()) {
        QPainter painter(this);
        DrawFocusMark(painter);
    }
    return handled;
}

bool THtmlView::ShowsFocusMark() const {
    return hasFocus() && frameWidth() > 0 && window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

// A dotted frame on the view's edge, black dots over a white line like the picture buttons' mark,
// so that a student on the keyboard sees that the arrow keys and Page Up/Down scroll this page.
void THtmlView::DrawFocusMark(QPainter& painter) const {
    const QRect edge = rect().adjusted(0, 0, -1, -1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1, Qt::SolidLine));
    painter.drawRect(edge);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(edge);
}

// Qt lays a document out whenever its content, its base URL or its page width changes: a page
// read in at the width of the old one would lay the old one out again for its new base URL, be
// laid out as the old one is cleared, again as it is read in, and twice more at its new width
// when it needs another scroll bar than the cleared page. Read in without a page width, it is
// laid out only once it is whole (SetPageWidth). A view that has never been shown has no page
// width yet: Qt lays its page out when it is first shown.
void THtmlView::ShowPage(const QString& html, const QUrl& base) {
    FPending.reset();
    QTextDocument* page = QTextBrowser::document();
    const bool laidOut = !page->pageSize().isNull();
    page->setPageSize(QSizeF(0, 0));
    page->setBaseUrl(base);
    setHtml(html);
    if (!laidOut) return;
    SetPageWidth();
}

// Lays the page out as Qt lays out a page it has just read in after clearing the old one: at the
// width the view has without the scroll bars that come as needed, where Qt decides on them from
// the first part it lays out, and once more at the narrower width if one comes.
void THtmlView::SetPageWidth() {
    FSettingWidth = true;
    QTextDocument* page = document();
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) bar->setRange(0, 0);
    if (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    page->setPageSize(QSizeF(viewport()->width(), -1));
    FSettingWidth = false;
}

void THtmlView::LayOutAhead() {
    ParsePendingPage();
    // A view that has been shown has had its pending resize, and with it its page width.
    if (isVisible() || !testAttribute(Qt::WA_PendingResizeEvent)) return;
    if (!document()->pageSize().isNull()) return;
    ensurePolished();
    // A view never shown holds its size as a pending resize: delivered here, the scroll area
    // places its viewport and scroll bars as it does when shown, while the page waits for its
    // width below.
    FSettingWidth = true;
    QResizeEvent placed(size(), QSize());
    QCoreApplication::sendEvent(this, &placed);
    FSettingWidth = false;
    SetPageWidth();
    // A scroll bar the page needs narrows the viewport of a hidden view without telling it:
    // the page goes to the narrower width as a shown view's page does on its viewport's resize.
    for (int pass = 0; pass < 3 && document()->pageSize().width() != qreal(viewport()->width()); ++pass) {
        document()->setPageSize(QSizeF(viewport()->width(), -1));
    }
}

// A scroll bar that comes or goes while ShowPage lays a page out changes the width of the text;
// Qt then lays the page out at the new width twice, from this resize and once more right after
// it, and the resize leaves that to the second. A resize that leaves the width the page is laid
// out at (the first showing, a change of height) would only lay it out again as it is.
void THtmlView::resizeEvent(QResizeEvent* event) {
    if (FSettingWidth) return;  // the page's width is set next, and its scroll bars follow it
    const bool laidOutAtWidth = document()->pageSize().width() == qreal(viewport()->width());
    if (laidOutAtWidth && lineWrapMode() == WidgetWidth) {
        QResizeEvent sameWidth(event->size(), QSize(event->size().width(), event->oldSize().height()));
        QTextBrowser::resizeEvent(&sameWidth);
        return;
    }
    QTextBrowser::resizeEvent(event);
}

QVariant THtmlView::loadResource(int type, const QUrl& name) {
    const std::optional<QString> path = LocalPathOf(name, FCurrentFile);
    if (!path) return {};
    // Pages and style sheets are laid out with the page and share its cap.
    const bool text = type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource;
    const std::optional<std::string> bytes =
        ReadFileBytes(path->toStdString(), text ? MaxPageBytes : MaxFileSize).Bytes;
    if (!bytes) return {};
    if (text) return QString::fromStdString(DecodeHtmlPage(*bytes));
    return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
}

// Every followed link arrives here: a link within the page scrolls to its anchor, a link to a local
// page opens that page in this view, and anything else is ignored.
void THtmlView::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
    if (type != QTextDocument::UnknownResource && type != QTextDocument::HtmlResource) return;
    const QString fragment = name.fragment(QUrl::FullyDecoded);
    if (name.isRelative() && name.path().isEmpty()) {
        if (!fragment.isEmpty()) scrollToAnchor(fragment);
        return;
    }
    const std::optional<QString> path = LocalPathOf(name, FCurrentFile);
    if (!path || !IsPageFile(*path)) return;
    const QString current = QDir::cleanPath(QFileInfo(QString::fromStdString(FCurrentFile)).absoluteFilePath());
    // A link to an anchor of the page shown only scrolls; any other local page link reads the file.
    if (*path != current || ShowsErrorPage() || fragment.isEmpty()) Navigate(path->toStdString());
    if (!fragment.isEmpty()) scrollToAnchor(fragment);
}

}  // namespace ortex
