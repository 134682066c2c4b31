// Every page in the window that shows it: the introduction, the literature page of the help panel
// and the theory pages, each opened the way the student opens it. A page is readable when every
// line of its text, measured on a grab of the window, stands out from the background around it by
// a contrast ratio of at least 4.5 : 1, and it fits when every line can be scrolled fully into the
// part of the view that its window leaves visible, with nothing cut at the side.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>
#include <cmath>
#include <map>

#include "content_pages.h"
#include "contrast.h"
#include "lesson_fixture.h"
#include "shell/Unit1.h"
#include "shell/Unit9.h"
#include "theory/Unit2.h"

using namespace ortex;
using namespace ortex::testing;

namespace {

// The contrast of a line of text as drawn: its background is the commonest colour of the line's
// rectangle, its text the colour that differs most from that background.
double LineContrast(const QImage& shot, const QRect& rect) {
    std::map<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) ++counts[shot.pixel(x, y) | 0xFF000000u];
    QRgb background = 0;
    int most = -1;
    for (const auto& [colour, count] : counts)
        if (count > most) most = count, background = colour;
    double best = 1.0;
    for (const auto& [colour, count] : counts) best = std::max(best, Contrast(colour, background));
    return best;
}

// The part of a widget that its window shows: its rectangle cut by every parent's rectangle, in
// the window's coordinates.
QRect VisibleInWindow(QWidget* widget) {
    QWidget* window = widget->window();
    QRect visible(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (QWidget* parent = widget->parentWidget(); parent != nullptr && parent != window;
         parent = parent->parentWidget())
        visible &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
    return visible & window->rect();
}

struct TLine {
    QString Text;
    QRectF Rect;  // in document coordinates
};

// Every line of the page that holds text, where the view's layout placed it.
std::vector<TLine> TextLines(THtmlView* view) {
    std::vector<TLine> lines;
    QTextDocument* document = view->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const QRectF box = document->documentLayout()->blockBoundingRect(block);
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QString text = block.text().mid(line.textStart(), line.textLength()).trimmed();
            if (text.isEmpty() || text == QString(QChar::Nbsp)) continue;
            lines.push_back(
                {text, line.naturalTextRect().translated(box.topLeft() - layout->boundingRect().topLeft())});
        }
    }
    return lines;
}

void Click(QWidget* root, const char* name) {
    QWidget* widget = Find<QWidget>(root, name);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

struct TPageShown {
    QString Page;
    THtmlView* View;
};

// Where the page's anchors and its links to anchors of the same page stand in the rendered document.
struct TAnchors {
    std::map<QString, int> Targets;              // anchor name -> document position
    std::vector<std::pair<QString, int>> Links;  // "#name" -> position of the link text
};

TAnchors PageAnchors(QTextDocument* document) {
    TAnchors anchors;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            for (const QString& name : format.anchorNames())
                anchors.Targets.emplace(name, fragment.position());
            if (format.isAnchor() && format.anchorHref().startsWith('#'))
                anchors.Links.emplace_back(format.anchorHref(), fragment.position());
        }
    return anchors;
}

}  // namespace

class PageWindowsTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TLessonFixture> FFixture;

    // Opens the page the row names, the way the student opens it.
    TPageShown Open(const QString& where) {
        TLesson& lesson = *FFixture->Lesson;
        if (where.startsWith("intro ")) {
            static const std::map<QString, std::pair<const char*, QString>> buttons{
                {"intro preface", {"EffectButton4", "html/Vved1.htm"}},
                {"intro goal", {"EffectButton1", "html/Vved2.htm"}},
                {"intro terms", {"EffectButton2", "html/Vved.htm"}},
                {"intro certification", {"EffectButton5", "html/Sertif.htm"}}};
            const auto& [button, page] = buttons.at(where);
            lesson.Form9->Show();
            Click(lesson.Form9, button);
            return {page, lesson.Form9->WebBrowser1};
        }
        if (where == "help literature") {
            lesson.Form2->Hide();
            lesson.Form9->Hide();
            lesson.Form1->Show();
            Click(lesson.Form1, "EffectButton6");
            Click(lesson.Form1, "EffectButton8");
            return {"html/lit.htm", lesson.Form1->WebBrowser1};
        }
        TForm2* theory = lesson.Form2;
        lesson.Form9->Hide();
        theory->Show();
        const int page = where.section(' ', -1).toInt();
        if (page >= 4 && page <= 10) theory->knop(4);
        theory->knop(static_cast<uint8_t>(page));
        static const std::map<int, QString> pages{
            {1, "html/har.htm"},     {2, "HTML/Tst.htm"},  {4, "HTML/Tsdh.htm"}, {5, "HTML/Tpod.htm"},
            {6, "HTML/Tvin.htm"},    {7, "HTML/Tchb.htm"}, {8, "HTML/Tmb.htm"},  {9, "HTML/Tats.htm"},
            {10, "HTML/Ttranz.htm"}, {12, "HTML/24.htm"}};
        THtmlView* view = page == 1    ? theory->WebBrowser2
                          : page == 2  ? theory->WebBrowser3
                          : page == 12 ? theory->WebBrowser1
                                       : theory->WebBrowser4;
        return {pages.at(page), view};
    }

private slots:
    void initTestCase() {
        // The windows take the pages of "html" from the program's own folder.
        const QString exeHtml = QCoreApplication::applicationDirPath() + "/html";
        QDir().mkpath(exeHtml);
        for (const QFileInfo& page : QDir(ContentFile("html")).entryInfoList(QDir::Files)) {
            QFile::remove(exeHtml + "/" + page.fileName());
            QVERIFY(QFile::copy(page.filePath(), exeHtml + "/" + page.fileName()));
        }
        FFixture = std::make_unique<TLessonFixture>();
        // Registration uncovers the menu, from which the help panel opens.
        FFixture->Lesson->Form1->Show();
        Click(FFixture->Lesson->Form1, "EffectButton10");
        Click(FFixture->Lesson->Form1, "EffectButton11");
        QVERIFY(FFixture->Lesson->State.Unlocked[csIntro]);
    }
    void cleanupTestCase() { FFixture.reset(); }

    void pageIsReadableAndFits_data() {
        QTest::addColumn<QString>("where");
        for (const char* row :
             {"intro preface", "intro goal", "intro terms", "intro certification", "help literature",
              "theory page 1", "theory page 2", "theory page 4", "theory page 5", "theory page 6",
              "theory page 7", "theory page 8", "theory page 9", "theory page 10", "theory page 12"})
            QTest::newRow(row) << QString(row);
    }
    void pageIsReadableAndFits() {
        QFETCH(QString, where);
        const TPageShown shown = Open(where);
        THtmlView* view = shown.View;
        QApplication::processEvents();
        QVERIFY2(!view->ShowsErrorPage(), qPrintable(QString::fromStdString(view->CurrentFile())));
        QVERIFY2(QString::fromStdString(view->CurrentFile()).endsWith(shown.Page), qPrintable(shown.Page));
        QWidget* window = view->window();
        QVERIFY(view->isVisibleTo(window));

        QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
        const QRect visible = VisibleInWindow(view->viewport());
        QVERIFY(visible.height() > 40);
        // Nothing of the window lies over the page: the student sees the view itself.
        QWidget* top = window->childAt(visible.center());
        QVERIFY2(top == view->viewport() || view->viewport()->isAncestorOf(top),
                 qPrintable(top != nullptr ? top->objectName() : QString("nothing")));
        const std::vector<TLine> lines = TextLines(view);
        QVERIFY(!lines.empty());
        std::vector<bool> seen(lines.size(), false);
        double worst = 100;
        QString worstLine;
        QScrollBar* bar = view->verticalScrollBar();
        const int step = std::max(1, visible.height() * 3 / 4);
        for (int value = 0;; value += step) {
            bar->setValue(std::min(value, bar->maximum()));
            QApplication::processEvents();
            const QImage shot = window->grab().toImage();
            const QPoint origin = view->viewport()->mapTo(window, QPoint(0, 0)) - QPoint(0, bar->value());
            for (size_t i = 0; i < lines.size(); ++i) {
                const QRect rect = lines[i].Rect.translated(origin).toAlignedRect();
                if (!visible.contains(rect)) continue;
                seen[i] = true;
                const double contrast = LineContrast(shot, rect);
                if (contrast < worst) worst = contrast, worstLine = lines[i].Text;
            }
            if (bar->value() >= bar->maximum()) break;
        }
        for (size_t i = 0; i < lines.size(); ++i)
            QVERIFY2(seen[i], qPrintable("never fully visible: " + lines[i].Text));
        QVERIFY2(worst >= 4.5,
                 qPrintable(QString("contrast %1 : 1 at \"%2\"").arg(worst, 0, 'f', 2).arg(worstLine)));
    }

    // Every line of the contents list of the block description page is a link that, clicked,
    // brings its part to the top of the view; every part is listed, and every part's way back
    // returns to the list.
    void contentsListLeadsToEveryPart() {
        const TPageShown shown = Open("theory page 12");
        THtmlView* view = shown.View;
        QApplication::processEvents();
        QVERIFY(!view->ShowsErrorPage());
        const TAnchors anchors = PageAnchors(view->document());
        QVERIFY(anchors.Targets.contains("top"));
        QSet<QString> listed;
        QScrollBar* bar = view->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        for (const auto& [href, at] : anchors.Links) {
            const QString name = href.mid(1);
            QVERIFY2(anchors.Targets.contains(name), qPrintable(href + " leads nowhere"));
            if (name == "top") continue;
            listed.insert(name);
            // The contents list is at the top: scroll back to it and click the link itself.
            bar->setValue(0);
            QApplication::processEvents();
            QTextCursor cursor(view->document());
            cursor.setPosition(at + 1);
            const QRect linkRect = view->cursorRect(cursor);
            QVERIFY2(view->viewport()->rect().contains(linkRect.center()), qPrintable(href + " not in view"));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, linkRect.center());
            QApplication::processEvents();
            cursor.setPosition(anchors.Targets.at(name));
            const int targetTop =
                qRound(view->document()->documentLayout()->blockBoundingRect(cursor.block()).top());
            QVERIFY2(std::abs(bar->value() - std::min(targetTop, bar->maximum())) <= 2,
                     qPrintable(QString("%1: scrolled to %2, the part starts at %3")
                                    .arg(href)
                                    .arg(bar->value())
                                    .arg(targetTop)));
        }
        // Every part that carries an anchor is in the list.
        for (const auto& [name, at] : anchors.Targets)
            QVERIFY2(name == "top" || listed.contains(name),
                     qPrintable(name + " is missing from the contents"));
        QVERIFY(!listed.isEmpty());
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    PageWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "page_windows_qtest.moc"
