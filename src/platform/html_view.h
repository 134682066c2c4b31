// An HTML view that shows local files only.
#pragma once

#include <QTextBrowser>
#include <string>

namespace ortex {

// Shows a local HTML file given its path. Pages in UTF-8 and in code page 1251 display
// correctly, declared or not. A missing or unreadable file, or one over MaxPageBytes, shows the
// view's own error page, which names the file and says why. Nothing is fetched from the network,
// no script runs, no other program is started; a link to another local page opens it in this
// view, any other link is ignored. A page is drawn on its own background (white where it sets
// none) in its own text colour (black where it sets none), whatever the colours of the panel the
// view lies on.
class THtmlView : public QTextBrowser {
    Q_OBJECT
public:
    explicit THtmlView(QWidget* parent = nullptr);

    // The largest page (or style sheet) the view shows. A page is laid out whole before the
    // window answers again, some 0.3 s a megabyte of dense markup; the lesson's pages are under
    // 8 KB. A larger file gets the error page, which says so.
    static constexpr qint64 MaxPageBytes = 2 * 1024 * 1024;

    void Navigate(const std::string& path);
    // The file last given to Navigate (or reached through a local link).
    const std::string& CurrentFile() const { return FCurrentFile; }
    // True while the error page is shown.
    bool ShowsErrorPage() const { return FErrorPage; }

    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    void KeepPageColours();

    std::string FCurrentFile;
    bool FErrorPage = false;
};

}  // namespace ortex
