#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "TallmorDSPLib/Revezure.h"

using TallmorDSPLib::Revezure;

// Revezure::Process on stereo 512-frame blocks. Arguments: active lines, engine rate.
static void BM_RevezureProcess(benchmark::State& state) {
    const int lines = int(state.range(0));
    const int rate = int(state.range(1));
    constexpr int kFrames = 512;
    auto engine = std::make_unique<Revezure>();
    engine->SetSampleRate(rate);
    engine->SetNumchans(2);
    engine->SetBlockSize(kFrames);
    engine->SetReverbTime(2000);
    engine->SetDiffusion(0.5);
    engine->SetNumDelays(lines);
    std::vector<double> left(kFrames), right(kFrames);
    double* io[2] = {left.data(), right.data()};
    unsigned noise = 1;
    for (auto _ : state) {
        for (int t = 0; t < kFrames; ++t) {
            noise = noise * 1664525u + 1013904223u;
            left[t] = right[t] = (int(noise >> 16) % 2000 - 1000) / 4000.0;
        }
        engine->Process(io, kFrames);
        benchmark::DoNotOptimize(left.data());
    }
    const double frames = double(state.iterations()) * kFrames;
    state.counters["ns_per_frame"] = benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Seconds per frame (shown with an SI prefix), and audio seconds processed per CPU second.
    state.counters["realtime_x"] = benchmark::Counter(frames / rate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RevezureProcess)
    ->ArgNames({"lines", "rate"})
    ->ArgsProduct({{16, 10, 4}, {48000, 96000, 192000}})
    ->Unit(benchmark::kMicrosecond);
