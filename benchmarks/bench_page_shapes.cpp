// Time of loading the costliest page of each shape that the HTML view still shows: for every shape
// (one long word, a long table, tables or elements nested deep, many pictures, plain text up to the
// page cap), the page is grown until it reaches a limit of the view, and its largest size still
// shown is timed until the view has laid it out and drawn it, top and bottom, which is when the
// window answers again. The goal: each well under a second, against the floor of the view's error
// page for the first size past the limit.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "platform/html_charset.h"
#include "platform/html_view.h"

namespace {

using ortex::THtmlView;

// The slowest page of any shape may hold the window this long, in milliseconds.
constexpr double GoalMs = 1000;

struct TShapeKind {
    const char* Name;
    std::function<QByteArray(int n)> Body;  // the page's body for a size n of the shape
};

QByteArray Repeat(const QByteArray& part, int n) {
    QByteArray all;
    all.reserve(part.size() * n);
    for (int i = 0; i < n; ++i) all += part;
    return all;
}

const std::vector<TShapeKind>& Kinds() {
    static const std::vector<TShapeKind> kinds = {
        {"one long word", [](int n) { return QString(n, QChar(0x436)).toUtf8(); }},
        {"table rows",
         [](int n) { return "<table border=1>" + Repeat("<tr><td>1</td><td>2</td></tr>", n) + "</table>"; }},
        {"rows in tables",
         [](int n) {
             return Repeat("<table border=1><tr><td>", THtmlView::MaxTableDepth) +
                    Repeat("<p>Модуль 4ТЧ</p>", n);
         }},
        {"nested tables", [](int n) { return Repeat("<table border=1><tr><td>", n) + "x"; }},
        {"nested blocks", [](int n) { return Repeat("<div><ul><li>", n) + "x"; }},
        {"wide cells",
         [](int n) {
             return "<table border=1><tr><td colspan=" + QByteArray::number(n) +
                    ">x</td></tr><tr><td>y</td></tr></table>";
         }},
        {"pictures", [](int n) { return Repeat("<img src=\"dot.bmp\">", n); }},
        {"missing pictures", [](int n) { return Repeat("<img src=\"none.bmp\">", n); }},
        {"short words", [](int n) { return Repeat("ab ", n); }},
        {"paragraphs",
         [](int n) { return Repeat("<p>Модуль преобразует четыре канала ТЧ в цифровые каналы.</p>\n", n); }},
    };
    return kinds;
}

QByteArray Page(const TShapeKind& kind, int n) { return "<html><body>" + kind.Body(n) + "</body></html>"; }

bool Shown(const TShapeKind& kind, int n) {
    const QByteArray page = Page(kind, n);
    if (page.size() > THtmlView::MaxPageBytes) return false;
    return THtmlView::Fits(
        THtmlView::Shape(QString::fromStdString(ortex::DecodeHtmlPage(page.toStdString()))));
}

// The largest n whose page the view shows (0 if none).
int LargestShown(const TShapeKind& kind) {
    int low = 0, high = 1;
    while (Shown(kind, high) && high < (1 << 24)) low = high, high *= 2;
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        (Shown(kind, middle) ? low : high) = middle;
    }
    return low;
}

struct TScene {
    QTemporaryDir Dir;
    THtmlView View;

    TScene() {
        QImage dot(8, 8, QImage::Format_RGB888);
        dot.fill(Qt::darkCyan);
        dot.save(Dir.filePath(QStringLiteral("dot.bmp")));
        View.resize(721, 529);
        View.show();
        (void)QTest::qWaitForWindowExposed(&View);
    }

    std::string Write(const QByteArray& page) {
        const QString path = Dir.filePath(QStringLiteral("shape.htm"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return {};
        file.write(page);
        return path.toStdString();
    }

    // Loads the page, draws it, then scrolls to its end and draws that too.
    void Load(const std::string& path) {
        View.Navigate(path);
        View.viewport()->repaint();
        QCoreApplication::processEvents();
        View.verticalScrollBar()->setValue(View.verticalScrollBar()->maximum());
        View.viewport()->repaint();
        QCoreApplication::processEvents();
    }

    void Clear() {
        View.clear();
        QCoreApplication::processEvents();
    }
};

// range(0): the shape; range(1): 0 for its largest page shown, 1 for the first one refused.
void BM_Shape(benchmark::State& state) {
    const TShapeKind& kind = Kinds()[static_cast<size_t>(state.range(0))];
    const int largest = LargestShown(kind);
    const int n = largest + static_cast<int>(state.range(1));
    TScene scene;
    const QByteArray page = Page(kind, n);
    const std::string path = scene.Write(page);
    if (path.empty()) {
        state.SkipWithError("cannot write the page");
        return;
    }
    for (auto _ : state) {
        scene.Load(path);
        state.PauseTiming();
        scene.Clear();
        state.ResumeTiming();
    }
    scene.Load(path);
    state.counters["n"] = n;
    state.counters["page_bytes"] = static_cast<double>(page.size());
    state.counters["error_page"] = scene.View.ShowsErrorPage() ? 1 : 0;
    state.SetLabel(kind.Name);
}
BENCHMARK(BM_Shape)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->ArgNames({"shape", "past"})
    ->Apply([](auto* b) {
        for (size_t kind = 0; kind < Kinds().size(); ++kind) {
            b->Args({static_cast<int64_t>(kind), 0});
            b->Args({static_cast<int64_t>(kind), 1});
        }
    });

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ortex::bench::TRatioReporter reporter;
    if (!ortex::bench::RunBenchmarks(&argc, argv, reporter)) return 1;
    std::printf(
        "the costliest page of each shape still shown, against the error page just past it (goal %.0f ms)\n",
        GoalMs);
    std::printf("%-18s %9s %10s %10s %12s %10s  %s\n", "shape", "n", "bytes", "load ms", "past: ms",
                "x floor", "goal");
    bool met = true;
    for (size_t kind = 0; kind < Kinds().size(); ++kind) {
        const std::string name = "BM_Shape/shape:" + std::to_string(kind);
        const auto* shown = reporter.Find(name + "/past:0/iterations:3");
        const auto* past = reporter.Find(name + "/past:1/iterations:3");
        if (shown == nullptr || past == nullptr) continue;
        const bool ok = shown->Time < GoalMs && shown->Counters.at("error_page") == 0 &&
                        past->Counters.at("error_page") != 0;
        met = met && ok;
        std::printf("%-18s %9.0f %10.0f %10.1f %12.2f %10.1f  %s\n", Kinds()[kind].Name,
                    shown->Counters.at("n"), shown->Counters.at("page_bytes"), shown->Time, past->Time,
                    past->Time > 0 ? shown->Time / past->Time : 0, ok ? "met" : "NOT met");
    }
    if (!met) std::printf("goal NOT met\n");
    return reporter.Failed || !met ? 1 : 0;
}
