// The bundled content as the lesson meets it: the files an installation needs, the order in
// which the student reaches the pages and the quiz gates, and a page's text as the view shows it.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "platform/html_view.h"
#include "shell/course_state.h"
#include "theory/theory_navigator.h"

namespace ortex::testing {

inline QString ContentDir() { return QStringLiteral(ORTEX_CONTENT_DIR); }
inline QString ContentFile(const QString& name) { return ContentDir() + QLatin1Char('/') + name; }

// Every content file, named as the program asks for it, "/" for the backslash and without the
// base's leading separator.
inline const QStringList& ContentPages() {
    static const QStringList pages{"html/Vved.htm", "html/Vved1.htm",  "html/Vved2.htm", "html/Sertif.htm",
                                   "html/lit.htm",  "html/har.htm",    "HTML/Tst.htm",   "HTML/Tsdh.htm",
                                   "HTML/Tpod.htm", "HTML/Tvin.htm",   "HTML/Tchb.htm",  "HTML/Tmb.htm",
                                   "HTML/Tats.htm", "HTML/Ttranz.htm", "HTML/24.htm"};
    return pages;
}
inline const QStringList& ContentPictures() {
    static const QStringList pictures{
        "Рисунки/r1.jpg",          "Рисунки/r2.jpg",          "Рисунки/r3.jpg",
        "Рисунки/r4.jpg",          "Рисунки/r5.jpg",          "Рисунки/r6.jpg",
        "Рисунки/r7.jpg",          "Рисунки/r8.jpg",          "Рисунки/S1.jpg",
        "Рисунки/S2.jpg",          "Рисунки/Button/vv3.bmp",  "Рисунки/Button/z2.3.bmp",
        "Рисунки/Button/z3.3.bmp", "Рисунки/Button/z4.3.bmp", "Рисунки/Button/Z5.3.bmp"};
    return pictures;
}

// Runs of blanks, line breaks and no-break spaces as one blank, as a reader sees them.
inline QString Squeezed(QString text) {
    static const QRegularExpression blanks(QStringLiteral("[\\s\\x{00A0}\\x{2028}\\x{2029}]+"));
    return text.replace(blanks, QStringLiteral(" ")).trimmed();
}

// The page's text as the HTML view renders it: the view reads and decodes the file itself.
inline QString RenderedText(const QString& name) {
    THtmlView view;
    view.Navigate(ContentFile(name).toStdString());
    if (view.ShowsErrorPage()) return {};
    return Squeezed(view.toPlainText());
}

// One step of the lesson as the theory navigator drives it: a page (with the picture shown
// above it, if any) or a quiz gate.
struct TLessonStep {
    QString Page;     // "HTML/Tst.htm"; empty for a gate
    QString Picture;  // "Рисунки/r1.jpg" or empty
    int Gate = 0;     // quiz section 1 to 3 for a gate
};

// Records what the navigator loads; a gate is what opens a quiz.
class TLessonRecorder : public TTheoryView {
public:
    std::vector<TLessonStep> Steps;

    void SetVisible(TTheoryElement, bool) override {}
    void LoadPicture(TTheoryPicture, const std::string& file) override { FPicture = Name(file); }
    void LoadPage(TTheoryBrowser, const std::string& file) override {
        Add({Name(file), FPicture, 0});
        FPicture.clear();
    }
    void OpenQuiz(int section) override { Steps.push_back({{}, {}, section}); }
    void CloseWindow() override {}

    void Add(const TLessonStep& step) {
        for (const TLessonStep& seen : Steps)
            if (seen.Page == step.Page && !step.Page.isEmpty()) return;
        Steps.push_back(step);
    }

private:
    static QString Name(const std::string& file) {
        QString name = QString::fromStdString(file).replace(QLatin1Char('\\'), QLatin1Char('/'));
        return name.startsWith(QLatin1Char('/')) ? name.mid(1) : name;
    }
    QString FPicture;
};

// The order in which a student first meets the pages: the four introduction pages, then the
// theory as the navigator leads through it with every quiz passed at once, then the final test
// (gate 4). Each page appears once, at its first showing.
inline std::vector<TLessonStep> LessonOrder() {
    TLessonRecorder recorder;
    for (const char* intro : {"html/Vved1.htm", "html/Vved2.htm", "html/Vved.htm", "html/Sertif.htm"})
        recorder.Add({intro, {}, 0});
    // The theory window's creation shows "html\har.htm" with "\Рисунки\r1.jpg" preloaded below it.
    recorder.Add({"html/har.htm", {}, 0});
    TCourseState course([] { return std::string("."); });
    TTheoryNavigator navigator(recorder, course);
    navigator.Start();
    for (int step = 0; step < 16; ++step) {
        const size_t before = recorder.Steps.size();
        navigator.Next();
        const int gate = recorder.Steps.size() > before ? recorder.Steps.back().Gate : 0;
        if (gate != 0) navigator.ReturnFromQuiz(gate);
        if (gate == 3) break;
    }
    recorder.Steps.push_back({{}, {}, 4});
    return recorder.Steps;
}

}  // namespace ortex::testing
