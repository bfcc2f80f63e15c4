#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Brenvale.h"

namespace {

// The plug-in reads its settings folder at construction: keep it away from the user's.
void UseScratchSettingsFolder() {
    static const bool done = [] {
        char folder[] = "/tmp/brenvale-bench-XXXXXX";
        if (mkdtemp(folder)) setenv("XDG_DATA_HOME", folder, 1);
        return true;
    }();
    (void)done;
}

const char* const kOversamplingNames[] = {"None", "2X", "4X", "Auto"};

// A stereo instance set up the way a host sets one up, Oversampling at the given choice.
std::unique_ptr<Brenvale> MakePlug(double rate, int blockSize, int oversampling) {
    UseScratchSettingsFolder();
    auto plug = std::make_unique<Brenvale>(InstanceInfo());
    plug->SetSampleRate(rate);
    plug->SetBlockSize(blockSize);
    plug->SetChannelsConnected(kInput, 2);
    plug->SetChannelsConnected(kOutput, 2);
    plug->GetParam(kOversampling)->Set(double(oversampling));
    plug->OnParamReset(kReset);
    return plug;
}

}  // namespace

// Brenvale::ProcessBlock, stereo, 512-frame blocks, default parameters.
// Arguments: host rate, Oversampling (0 None, 1 2X, 2 4X, 3 Auto).
static void BM_ProcessBlock(benchmark::State& state) {
    const double rate = double(state.range(0));
    constexpr int kFrames = 512;
    auto plug = MakePlug(rate, kFrames, int(state.range(1)));
    std::vector<std::vector<double>> in(2, std::vector<double>(kFrames)), out = in;
    double* inPtrs[2] = {in[0].data(), in[1].data()};
    double* outPtrs[2] = {out[0].data(), out[1].data()};
    plug->ProcessBlock(inPtrs, outPtrs, kFrames);  // performs the first reset
    long t = 0;
    for (auto _ : state) {
        for (int s = 0; s < kFrames; ++s, ++t) in[0][s] = in[1][s] = 0.3 * std::sin(0.02 * double(t % 100000));
        plug->ProcessBlock(inPtrs, outPtrs, kFrames);
        benchmark::DoNotOptimize(out[0].data());
    }
    state.SetLabel(kOversamplingNames[state.range(1)]);
    const double frames = double(state.iterations()) * kFrames;
    state.counters["ns_per_frame"] = benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_x"] = benchmark::Counter(frames / rate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProcessBlock)
    ->ArgNames({"rate", "oversampling"})
    ->ArgsProduct({{44100, 48000, 96000}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMicrosecond);

// The reset that a block runs after an Oversampling change (also by a preset recall or state
// restore that changes it), from "None" to the given choice. Arguments: host rate, Oversampling.
static void BM_ResetOnOversamplingChange(benchmark::State& state) {
    const int choice = int(state.range(1));
    auto plug = MakePlug(double(state.range(0)), 1024, 0);
    plug->OnReset();
    auto setOversampling = [&](int value) {
        plug->GetParam(kOversampling)->Set(double(value));
        plug->OnParamChange(kOversampling, kHost, 0);
    };
    for (auto _ : state) {
        state.PauseTiming();
        setOversampling(0);
        plug->OnReset();
        setOversampling(choice);
        state.ResumeTiming();
        plug->OnReset();
    }
    state.SetLabel(kOversamplingNames[choice]);
}
BENCHMARK(BM_ResetOnOversamplingChange)
    ->ArgNames({"rate", "oversampling"})
    ->ArgsProduct({{48000}, {1, 2}})
    ->Unit(benchmark::kMicrosecond);
