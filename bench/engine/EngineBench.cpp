/*
 * Measures Process on 512-frame blocks for the plain reference engine and for the fast engine on
 * each vector path. Run is templated so that both engine types are set up identically: rate,
 * channels, block size, a 2000 ms reverb time, diffusion 0.5 and the line count. Each iteration
 * refills both channels with the same noise and processes them in place. BM_EngineProcess picks
 * the engine from the fourth argument and skips any path the processor lacks.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "TallmorDSPLib/ReferenceRevezure.h"
#include "TallmorDSPLib/Revezure.h"

using TallmorDSPLib::ReferenceRevezure;
using TallmorDSPLib::Revezure;

namespace {

const char* const kEngineNames[] = {"reference", "SSE2", "AVX2", "AVX-512"};
// Entry 0 is never used: engine 0 runs ReferenceRevezure instead.
constexpr Revezure::Path kPaths[] = {Revezure::Path::kAuto, Revezure::Path::kSse2, Revezure::Path::kAvx2,
                                     Revezure::Path::kAvx512};

template <class Engine>
void Run(benchmark::State& state, Engine& engine) {
    const int lines = int(state.range(0));
    const int rate = int(state.range(1));
    const int chans = int(state.range(2));
    constexpr int kFrames = 512;
    engine.SetSampleRate(rate);
    engine.SetNumchans(chans);
    engine.SetBlockSize(kFrames);
    // trunc(2000 / 167) = 11, so the feedback gain is 1 - 1/11 ≈ 0.909.
    engine.SetReverbTime(2000);
    engine.SetDiffusion(0.5);
    engine.SetNumDelays(lines);
    std::vector<double> left(kFrames), right(kFrames);
    double* io[2] = {left.data(), right.data()};
    unsigned noise = 1;
    for (auto _ : state) {
        for (int t = 0; t < kFrames; ++t) {
            // The generator restarts at 1 for every case, so all engines get the same input.
            // int(noise >> 16) % 2000 - 1000 spans -1000..999, which divided by 4000 gives
            // -0.25..0.24975.
            noise = noise * 1664525u + 1013904223u;
            left[t] = right[t] = (int(noise >> 16) % 2000 - 1000) / 4000.0;
        }
        engine.Process(io, kFrames);
        benchmark::DoNotOptimize(left.data());
    }
    const double frames = double(state.iterations()) * kFrames;
    state.counters["ns_per_frame"] = benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Seconds per frame (shown with an SI prefix), and audio seconds processed per CPU second.
    state.counters["realtime_x"] = benchmark::Counter(frames / rate, benchmark::Counter::kIsRate);
}

}  // namespace

// Process on 512-frame blocks of the plain reference engine (engine 0) and of the fast engine on
// each vector path (1 SSE2, 2 AVX2, 3 AVX-512). Arguments: active lines, engine rate, channels,
// engine.
static void BM_EngineProcess(benchmark::State& state) {
    const int which = int(state.range(3));
    state.SetLabel(kEngineNames[which]);
    if (which == 0) {
        auto engine = std::make_unique<ReferenceRevezure>();
        Run(state, *engine);
        return;
    }
    auto engine = std::make_unique<Revezure>();
    if (!engine->SetPath(kPaths[which])) {
        // Once an error is set, the state loop ends at once; it still has to be entered for the
        // run to finish.
        state.SkipWithError("this processor lacks the path");
        for (auto _ : state) {
        }
        return;
    }
    Run(state, *engine);
}
// 3 × 3 × 2 × 4 = 72 cases.
BENCHMARK(BM_EngineProcess)
    ->ArgNames({"lines", "rate", "chans", "engine"})
    ->ArgsProduct({{16, 10, 4}, {48000, 96000, 192000}, {2, 1}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMicrosecond);
