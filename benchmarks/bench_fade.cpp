// Frame rate of whole fades of a menu button (169 x 57 pictures, Interval 200) on the offscreen
// platform, against a floor of the same number of bare repaints of a picture of that size with the
// same event processing between them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <cstdint>
#include <cstdio>

#include "bench_ratio.h"
#include "platform/application.h"
#include "platform/bitmap.h"
#include "widgets/eff_button.h"

namespace {

constexpr int FaceWidth = 169;
constexpr int FaceHeight = 57;
constexpr int MenuInterval = 200;
constexpr int FramesPerFade = MenuInterval + 1;  // from, Interval - 1 blends, to

// A face with varied bytes, so that no frame is like another.
ortex::TBitmap Face(uint32_t seed) {
    ortex::TBitmap face(FaceWidth, FaceHeight);
    uint32_t x = seed;
    for (int y = 0; y < FaceHeight; ++y) {
        uint8_t* row = face.ScanLine(y);
        for (int i = 0; i < face.BytesPerLine(); ++i) {
            x = x * 1103515245u + 12345u;
            row[i] = static_cast<uint8_t>(x >> 16);
        }
    }
    return face;
}

// A window with the button, and a free corner to move the pointer to.
struct TScene {
    QWidget Window;
    ortex::TEffectButton* Button;
    const QPoint Outside{5, 115};

    TScene() : Button(new ortex::TEffectButton(&Window)) {
        Window.setObjectName("Form1");
        Window.resize(220, 120);
        Button->setObjectName("EffectButton1");
        Button->setGeometry(20, 20, FaceWidth, FaceHeight);
        Button->SetInterval(MenuInterval);
        Button->SetLeaveImage(Face(1));
        Button->SetEnterImage(Face(2));
        Window.show();
        (void)QTest::qWaitForWindowExposed(&Window);
        QTest::mouseMove(&Window, Outside);
        QCoreApplication::processEvents();
    }
};

// Moves the pointer and lets the program reach its next idle moment, where the fade runs; false
// when the button did not draw one whole fade.
bool MoveAndFade(TScene& scene, const QPoint& to) {
    const int before = scene.Button->FramesDrawn();
    QTest::mouseMove(&scene.Window, to);
    QCoreApplication::processEvents();
    return scene.Button->FramesDrawn() - before == FramesPerFade;
}

// One iteration is one whole fade, alternately in (pointer onto the button) and back out.
void BM_Fade(benchmark::State& state) {
    TScene scene;
    bool inside = false;
    int64_t frames = 0;
    for (auto _ : state) {
        inside = !inside;
        const bool whole = MoveAndFade(scene, inside ? scene.Button->geometry().center() : scene.Outside);
        if (!whole) {
            state.SkipWithError("the pointer move did not run one whole fade");
            break;
        }
        frames += FramesPerFade;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    // Untimed: the pointer leaves the button at rest, so that the next window, which appears where
    // this one is, does not open under it.
    if (inside) MoveAndFade(scene, scene.Outside);
}
BENCHMARK(BM_Fade)->Unit(benchmark::kMillisecond)->UseRealTime();

// A widget that paints one picture unscaled from its top-left corner, as the button paints a frame.
class TPictureWidget : public QWidget {
public:
    explicit TPictureWidget(QWidget* parent) : QWidget(parent), FFace(Face(3)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0,
                          QImage(FFace.Bits(), FFace.Width(), FFace.Height(), FFace.BytesPerLine(),
                                 QImage::Format_BGR888));
    }

private:
    ortex::TBitmap FFace;
};

// The floor: as many immediate repaints as a fade draws frames, events processed between them.
void BM_RepaintFloor(benchmark::State& state) {
    QWidget window;
    window.resize(220, 120);
    auto* picture = new TPictureWidget(&window);
    picture->setGeometry(20, 20, FaceWidth, FaceHeight);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    int64_t frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < FramesPerFade; ++i) {
            picture->repaint();
            ortex::Application().ProcessMessages();
        }
        frames += FramesPerFade;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RepaintFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ortex::bench::TRatioReporter reporter;
    if (!ortex::bench::RunBenchmarks(&argc, argv, reporter)) return 1;
    const auto* fade = reporter.Find("BM_Fade");
    const auto* floor = reporter.Find("BM_RepaintFloor");
    if (fade == nullptr) return reporter.Failed ? 1 : 0;
    const double fps = fade->Counters.at("fps");
    std::printf("fade of %d x %d, Interval %d: %d frames in %.1f ms, %.0f frames per second\n", FaceWidth,
                FaceHeight, MenuInterval, FramesPerFade, fade->Time, fps);
    if (floor != nullptr) {
        const double floorFps = floor->Counters.at("fps");
        std::printf("bare repaints of the same picture: %.0f frames per second; the fade runs at %.3fx that\n",
                    floorFps, fps / floorFps);
    }
    return reporter.Failed ? 1 : 0;
}
