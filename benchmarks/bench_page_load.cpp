// Time and memory of loading a lesson page into the HTML view against the page's size, below the
// view's page cap and above it, against a floor of the view showing its error page for a missing
// file. One iteration is one load until the view has laid the page out and drawn it, which is when
// the window answers again.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "bench_ratio.h"
#include "platform/html_view.h"

namespace {

// Page sizes in bytes: a course page (the largest is under 8 KB), larger ones up to the cap, the
// first size over it, and the sizes that used to stop the window.
constexpr int64_t KiB = 1024;
constexpr int64_t MiB = 1024 * KiB;
const int64_t PageSizes[] = {8 * KiB, 256 * KiB, 1 * MiB, ortex::THtmlView::MaxPageBytes,
                             ortex::THtmlView::MaxPageBytes + 1, 20 * MiB, 60 * MiB};

// A page of the shape of the course pages: a heading, then sections of a heading, a paragraph and
// a two-column table of Russian text, repeated until the page has exactly the given size.
QByteArray Page(int64_t size) {
    const QByteArray head =
        "<html><head><meta charset=\"utf-8\"><style>body { font-family: Arial; font-size: 13px; }"
        "</style></head><body><h2>Модули мультиплексора</h2>\n";
    const QByteArray section =
        "<h3>Модуль 4ТЧ: четыре канала тональной частоты</h3>\n"
        "<p>Модуль преобразует четыре аналоговых канала в цифровые каналы 64 кбит/с и обратно; "
        "уровни передачи и приема устанавливаются программно.</p>\n"
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">"
        "<tr><td width=\"42%\">Уровень передачи</td><td>от -13 до +4,3 дБ</td></tr>"
        "<tr><td width=\"42%\">Полоса частот</td><td>от 300 до 3400 Гц</td></tr></table>\n";
    const QByteArray tail = "</body></html>\n";
    QByteArray page = head;
    page.reserve(size);
    while (page.size() + section.size() + tail.size() <= size) page += section;
    page += tail;
    // Blanks make up the exact size.
    if (page.size() < size) page.insert(page.size() - tail.size(), QByteArray(size - page.size(), ' '));
    return page;
}

// Heap bytes in use, mapped blocks included.
int64_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

struct TScene {
    QTemporaryDir Dir;
    ortex::THtmlView View;

    TScene() {
        View.resize(721, 529);
        View.show();
        (void)QTest::qWaitForWindowExposed(&View);
    }

    std::string Write(int64_t size) {
        const QString path = Dir.filePath(QStringLiteral("page%1.htm").arg(size));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return {};
        file.write(Page(size));
        return path.toStdString();
    }

    // Loads the page and lets the view lay it out and draw it.
    void Load(const std::string& path) {
        View.Navigate(path);
        View.viewport()->repaint();
        QCoreApplication::processEvents();
    }

    // Back to an empty view, so that every load starts from the same state.
    void Clear() {
        View.clear();
        QCoreApplication::processEvents();
    }
};

void BM_PageLoad(benchmark::State& state) {
    TScene scene;
    const int64_t size = state.range(0);
    const std::string path = scene.Write(size);
    if (path.empty()) {
        state.SkipWithError("cannot write the page");
        return;
    }
    scene.Clear();
    malloc_trim(0);
    const int64_t before = HeapInUse();
    int64_t held = 0;
    for (auto _ : state) {
        scene.Load(path);
        state.PauseTiming();
        held = HeapInUse() - before;
        scene.Clear();
        state.ResumeTiming();
    }
    state.counters["page_bytes"] = static_cast<double>(size);
    state.counters["heap_MB"] = static_cast<double>(held) / MiB;
    scene.Load(path);
    state.counters["error_page"] = scene.View.ShowsErrorPage() ? 1 : 0;
}
BENCHMARK(BM_PageLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->ArgName("bytes")->Apply([](auto* b) {
    for (const int64_t size : PageSizes) b->Arg(size);
});

// The floor: the error page of a missing file, the least that showing a page can cost.
void BM_MissingPageFloor(benchmark::State& state) {
    TScene scene;
    const std::string path = scene.Dir.filePath(QStringLiteral("missing.htm")).toStdString();
    for (auto _ : state) {
        scene.Load(path);
        state.PauseTiming();
        scene.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MissingPageFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ortex::bench::TRatioReporter reporter;
    if (!ortex::bench::RunBenchmarks(&argc, argv, reporter)) return 1;
    const auto* floor = reporter.Find("BM_MissingPageFloor");
    std::printf("page cap: %lld bytes\n", static_cast<long long>(ortex::THtmlView::MaxPageBytes));
    std::printf("%12s %10s %9s %10s  %s\n", "page bytes", "load ms", "heap MB", "x floor", "shown");
    for (const int64_t size : PageSizes) {
        const auto* load = reporter.Find("BM_PageLoad/bytes:" + std::to_string(size));
        if (load == nullptr) continue;
        const double ratio = floor != nullptr && floor->Time > 0 ? load->Time / floor->Time : 0;
        std::printf("%12lld %10.2f %9.1f %10.1f  %s\n", static_cast<long long>(size), load->Time,
                    load->Counters.at("heap_MB"), ratio,
                    load->Counters.at("error_page") != 0 ? "error page" : "page");
    }
    if (floor != nullptr) std::printf("floor, the error page of a missing file: %.2f ms\n", floor->Time);
    return reporter.Failed ? 1 : 0;
}
