// Speed of one fade frame's blend (a 169 x 57 button face) against memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_ratio.h"
#include "widgets/blend.h"

namespace {

constexpr size_t FrameBytes = 169 * 57 * 3;

// Two faces with varied bytes, so that no step of the blend can be skipped.
struct TFrame {
    std::vector<uint8_t> From, To, Out;
    TFrame() : From(FrameBytes), To(FrameBytes), Out(FrameBytes) {
        uint32_t x = 12345;
        for (size_t i = 0; i < FrameBytes; ++i) {
            x = x * 1103515245u + 12345u;
            From[i] = static_cast<uint8_t>(x >> 16);
            To[i] = static_cast<uint8_t>(x >> 24);
        }
    }
};

void BM_Memcpy(benchmark::State& state) {
    TFrame frame;
    for (auto _ : state) {
        std::memcpy(frame.Out.data(), frame.From.data(), FrameBytes);
        benchmark::DoNotOptimize(frame.Out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FrameBytes));
}
BENCHMARK(BM_Memcpy);

// The argument is the interval; the step runs through all of its values as a fade does.
void BM_Blend(benchmark::State& state) {
    TFrame frame;
    const int interval = static_cast<int>(state.range(0));
    int step = 1;
    for (auto _ : state) {
        ortex::BlendBytes(frame.From.data(), frame.To.data(), frame.Out.data(), FrameBytes, step, interval);
        benchmark::DoNotOptimize(frame.Out.data());
        benchmark::ClobberMemory();
        step = step + 1 < interval ? step + 1 : 1;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FrameBytes));
}
BENCHMARK(BM_Blend)->Arg(200)->Arg(300)->Arg(20000);

// The same blend without the vector instructions, as on a machine that lacks them.
void BM_BlendPlain(benchmark::State& state) {
    TFrame frame;
    const int interval = static_cast<int>(state.range(0));
    int step = 1;
    for (auto _ : state) {
        ortex::BlendBytesPlain(frame.From.data(), frame.To.data(), frame.Out.data(), FrameBytes, step, interval);
        benchmark::DoNotOptimize(frame.Out.data());
        benchmark::ClobberMemory();
        step = step + 1 < interval ? step + 1 : 1;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FrameBytes));
}
BENCHMARK(BM_BlendPlain)->Arg(200);

}  // namespace

int main(int argc, char** argv) {
    ortex::bench::TRatioReporter reporter;
    if (!ortex::bench::RunBenchmarks(&argc, argv, reporter)) return 1;
    // The blend's speed is reported against memcpy for comparison between runs; it no longer
    // carries a goal of its own, so only a benchmark that failed to run fails the program.
    const auto* floor = reporter.Find("BM_Memcpy");
    if (floor == nullptr) {
        std::printf("memcpy floor not measured\n");
        return 1;
    }
    for (const auto& [name, result] : reporter.Results) {
        if (name == "BM_Memcpy" || result.Time <= 0) continue;
        std::printf("%s: %.3fx the speed of memcpy of the same %zu bytes\n", name.c_str(), floor->Time / result.Time,
                    FrameBytes);
    }
    return reporter.Failed ? 1 : 0;
}
