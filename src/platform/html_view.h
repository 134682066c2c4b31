// An HTML view that shows local files only.
#pragma once

#include <QTextBrowser>
#include <optional>
#include <string>

namespace ortex {

// What a page asks of the layout, read from its markup before it is shown. Qt lays a page out
// whole before the window answers again, and some shapes cost far more than their size: a word
// longer than a line is broken anew for every line (its cost grows with the square of its
// length), content inside a table is measured again for each table around it (twice the cost
// for every level), and every picture of a page is looked up again on every layout pass.
struct THtmlShape {
    int LongestWord = 0;     // characters between two blanks, across inline tags
    int DeepestNesting = 0;  // elements open inside each other (not counting those Qt closes)
    int DeepestTable = 0;    // tables inside each other
    int Pictures = 0;
    // The layout work, in units of about a microsecond on a current machine: every character,
    // tag, table cell, row and picture, weighted by the tables it lies in.
    qint64 LayoutWork = 0;
};

// Shows a local HTML file given its path. Pages in UTF-8 and in code page 1251 display
// correctly, declared or not. A missing or unreadable file, one over MaxPageBytes, or one whose
// shape is past a limit below (so that no page holds the window for more than a fraction of a
// second) shows the view's own error page, which names the file and says why. Nothing is fetched
// from the network, no script runs, no other program is started; a link to another local page
// opens it in this view, any other link is ignored. A page is drawn on its own background (white
// where it sets none) in its own text colour (black where it sets none), whatever the colours of
// the panel the view lies on. A page is laid out once it is whole, at the width of the view without
// scroll bars, and once more only if it needs one; a page read in before the view is first shown
// is laid out by Qt when it is.
class THtmlView : public QTextBrowser {
    Q_OBJECT
public:
    explicit THtmlView(QWidget* parent = nullptr);

    // The largest page (or style sheet) the view reads. What a page costs to lay out is bounded by
    // the limits of its shape below; the lesson's pages take a few dozen kilobytes.
    static constexpr qint64 MaxPageBytes = 2 * 1024 * 1024;
    // The limits of a page's shape (THtmlShape). The lesson's pages lie far below each: words of
    // a few dozen characters, a nesting of a few elements, tables one deep, a few pictures, and a
    // layout work of some tens of thousands.
    static constexpr int MaxWord = 4000;
    static constexpr int MaxNesting = 64;
    static constexpr int MaxTableDepth = 6;
    static constexpr int MaxPictures = 400;
    static constexpr qint64 MaxLayoutWork = 600000;

    // Reads the shape of a page's markup; linear in its length.
    static THtmlShape Shape(const QString& html);
    // Whether the view shows a page of that shape.
    static bool Fits(const THtmlShape& shape);

    void Navigate(const std::string& path);
    // The same for a view that has never been shown: the file is read now (CurrentFile and
    // ShowsErrorPage answer as Navigate leaves them), but the page is decoded, judged and parsed
    // only when the view is first polished, shown or laid out ahead, when its document or text
    // is read through the view, or when a screen reader asks for it (asked whether it shows the
    // error page, the view decodes and judges the page, and parses it later all the same). While
    // a screen reader is active, and for a view that has been shown, it is Navigate.
    void NavigateLater(const std::string& path);
    // The view's document, its parsed page; hides QTextEdit's own so that a page left for later
    // is parsed before anyone reads it.
    QTextDocument* document() const;
    QString toPlainText() const;
    QString toHtml() const;
    bool find(const QString& text, QTextDocument::FindFlags options = {});
    void scrollToAnchor(const QString& name);
    // The file last given to Navigate (or reached through a local link).
    const std::string& CurrentFile() const { return FCurrentFile; }
    // True while the error page is shown.
    bool ShowsErrorPage() const;
    // Lays the page of a view that has never been shown out now, at the width it is shown at
    // (the width without the scroll bars it needs), as its first showing would: that showing
    // then finds it laid out and only draws it. Nothing for a view that has been shown or whose
    // page is laid out already.
    void LayOutAhead();

    QVariant loadResource(int type, const QUrl& name) override;

    // Parses a page left for later (NavigateLater); nothing when there is none.
    void ParsePendingPage() const;
    // Whether the view draws its focus mark: it holds the focus, and its window has seen the
    // focus move by the keyboard (Qt's own controls show their focus from then on too).
    bool ShowsFocusMark() const;

protected:
    bool event(QEvent* event) override;
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A page to show: the decoded page with the URL its pictures are looked up against, or the
    // error page for one whose shape is past the limits.
    struct TPage {
        QString Html;
        QUrl Base;
        bool Error = false;
    };
    static TPage Judge(const std::string& bytes, const std::string& path);
    // Decodes and judges the bytes of a page left for later; nothing when there is none or it
    // has been judged.
    void JudgePendingPage() const;
    void KeepPageColours();
    void DrawFocusMark(class QPainter& painter) const;
    void ShowPage(const QString& html, const QUrl& base);
    void Load(const std::string& path, bool later);
    void SetPageWidth();

    std::string FCurrentFile;
    bool FErrorPage = false;
    bool FSettingWidth = false;  // ShowPage is giving the page its width
    // A page read in, decoded and judged when first needed, and parsed then or later
    // (NavigateLater).
    struct TPendingPage {
        std::string Bytes;         // as read, until judged
        std::optional<TPage> Page;  // once judged
    };
    std::optional<TPendingPage> FPending;
};

}  // namespace ortex
