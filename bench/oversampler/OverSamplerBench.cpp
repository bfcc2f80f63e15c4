#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "OverSampler.h"

// Up- plus down-sampling of stereo 512-frame host blocks, in place as the plug-in uses it, with a
// block function that only passes the signal through. Arguments: factor (1 = 2x, 2 = 4x), and
// whether the blocks are silence after a burst of noise (the filter histories die out then).
static void BM_OverSamplerUpDown(benchmark::State& state) {
    constexpr int kFrames = 512;
    constexpr double kHostRate = 44100.0;
    OverSampler os(int(state.range(0)), true, 2, 2);
    os.Reset(kFrames);
    std::vector<double> left(kFrames), right(kFrames);
    double* io[2] = {left.data(), right.data()};
    unsigned noise = 1;
    for (int t = 0; t < kFrames; ++t) {
        noise = noise * 1664525u + 1013904223u;
        left[t] = right[t] = (int(noise >> 16) % 2000 - 1000) / 4000.0;
    }
    const OverSampler::BlockProcessFunc pass = [](double** in, double** out, int n) {
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < n; ++s) out[c][s] = in[c][s];
    };
    if (state.range(1)) {
        for (int i = 0; i < 4; ++i) os.ProcessBlock(io, io, kFrames, 2, 2, pass);
        std::fill(left.begin(), left.end(), 0.0);
        std::fill(right.begin(), right.end(), 0.0);
    }
    for (auto _ : state) {
        os.ProcessBlock(io, io, kFrames, 2, 2, pass);
        benchmark::DoNotOptimize(left.data());
        benchmark::ClobberMemory();
    }
    const double frames = double(state.iterations()) * kFrames;
    state.counters["ns_per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Audio seconds at a 44.1 kHz host rate processed per CPU second.
    state.counters["realtime_x"] = benchmark::Counter(frames / kHostRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OverSamplerUpDown)
    ->ArgNames({"factor", "silence"})
    ->ArgsProduct({{1, 2}, {0, 1}});
