/*
 * Tests brenvale::MapParamToEngine, which turns one parameter's current value into engine setter
 * calls and may set a reset flag. Each case sets a value on a plug-in, maps it into a fresh
 * EngineRecorder, and compares the recorded calls and the flag with a table. The last argument is
 * the Oversampling value of a chain already set up, with NaN meaning none. The final test checks
 * the same behaviour through the plug-in's own engine, resetPending flag and OnParamChange hook.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Brenvale.h"
#include "ParamMapping.h"
#include "TempSettings.h"

namespace {

// Stands in for the engine and records each setter call with its argument.
struct EngineRecorder {
    // Calls are kept in order, and int arguments are widened to double, so an expected
    // {"SetNumDelays", 4} matches SetNumDelays(4).
    std::vector<std::pair<std::string, double>> calls;
    void Record(const char* name, double v) { calls.emplace_back(name, v); }
    void SetReverbTime(double v) { Record("SetReverbTime", v); }
    void SetDiffusion(double v) { Record("SetDiffusion", v); }
    void SetFbkHighPassFreq(double v) { Record("SetFbkHighPassFreq", v); }
    void SetFbkLowPassFreq(double v) { Record("SetFbkLowPassFreq", v); }
    void SetPredelayTime(double v) { Record("SetPredelayTime", v); }
    void SetBitDepth(int v) { Record("SetBitDepth", v); }
    void SetResampleRate(int v) { Record("SetResampleRate", v); }
    void SetNumDelays(int v) { Record("SetNumDelays", v); }
    void SetInHighPassFreq(double v) { Record("SetInHighPassFreq", v); }
    void SetInLowPassFreq(double v) { Record("SetInLowPassFreq", v); }
};

using Calls = std::vector<std::pair<std::string, double>>;

// NaN compares unequal to everything, so with this chain value the table's Oversampling row
// expects a reset.
const std::atomic<double> kNoChain{std::numeric_limits<double>::quiet_NaN()};

using MappingTest = TempSettings;

// Each row holds the parameter, the value set, the exact calls expected, and whether the flag must
// be set.
TEST_F(MappingTest, EachParameterCallsItsSetterOnce) {
    const struct {
        int idx;
        double value;
        Calls calls;
        bool reset;
    } cases[] = {
        {kBypass, 1, {}, false},
        {kDryWet, 30, {}, false},
        {kOversampling, 0, {}, true},  // no chain set up yet: any value asks for the first reset
        {kQuality, 0, {{"SetNumDelays", 4}}, false},
        {kQuality, 8.333333, {{"SetNumDelays", 4}}, false},
        {kQuality, 8.34, {{"SetNumDelays", 5}}, false},
        {kQuality, 25, {{"SetNumDelays", 7}}, false},
        {kQuality, 50, {{"SetNumDelays", 10}}, false},
        {kQuality, 72.602737, {{"SetNumDelays", 12}}, false},
        {kQuality, 99.99, {{"SetNumDelays", 15}}, false},
        {kQuality, 100, {{"SetNumDelays", 16}}, false},
        {kSampleRate, 0, {{"SetResampleRate", 44100}}, false},
        {kSampleRate, 1, {{"SetResampleRate", 22050}}, false},
        {kSampleRate, 2, {{"SetResampleRate", 11025}}, false},
        {kSampleRate, 3, {{"SetResampleRate", 8000}}, false},
        {kSampleRate, 4, {{"SetResampleRate", 4000}}, false},
        {kDensity, 0, {{"SetDiffusion", 0.0}}, false},
        {kDensity, 50, {{"SetDiffusion", 0.5}}, false},
        {kDensity, 100, {{"SetDiffusion", 1.0}}, false},
        {kBitDepth, 20, {{"SetBitDepth", 20}}, false},
        {kReverbLength, 1000, {{"SetReverbTime", 1000.0}}, false},
        {kFbkHighPass, 91.296919, {{"SetFbkHighPassFreq", 91.296919}}, false},
        {kFbkLowPass, 2574.06219, {{"SetFbkLowPassFreq", 2574.06219}}, false},
        {kPreDelay, 12.5, {{"SetPredelayTime", 12.5}}, false},
        {kInHighPass, 39.760883, {{"SetInHighPassFreq", 39.760883}}, false},
        {kInLowPass, 5000, {{"SetInLowPassFreq", 5000.0}}, false},
    };
    // One plug-in serves every row, so values accumulate on it. Each row, however, maps only its
    // own parameter into a fresh recorder and flag.
    Brenvale plug{InstanceInfo()};
    for (const auto& c : cases) {
        plug.GetParam(c.idx)->Set(c.value);
        EngineRecorder engine;
        std::atomic<bool> reset{false};
        brenvale::MapParamToEngine(plug, c.idx, engine, reset, kNoChain);
        EXPECT_EQ(engine.calls, c.calls) << plug.GetParam(c.idx)->GetName() << " " << c.value;
        EXPECT_EQ(reset.load(), c.reset) << plug.GetParam(c.idx)->GetName();
    }
    // Indices outside the 13 parameters, including 13 itself, must call nothing and leave the flag
    // clear.
    for (int idx : {-1, 13, 1000}) {
        EngineRecorder engine;
        std::atomic<bool> reset{false};
        brenvale::MapParamToEngine(plug, idx, engine, reset, kNoChain);
        EXPECT_TRUE(engine.calls.empty()) << idx;
        EXPECT_FALSE(reset.load()) << idx;
    }
}

// Hosts re-send unchanged values: only a value other than the chain's asks for a reset.
TEST_F(MappingTest, OversamplingAsksForAResetOnlyWhenItDiffersFromTheChain) {
    // Rows cover a first setup (chain NaN), re-sent equal values (no reset) and changes up or
    // down.
    const double none = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double value, chain;
        bool reset;
    } cases[] = {{0, none, true}, {3, none, true}, {0, 0, false}, {3, 3, false}, {2, 3, true}, {0, 1, true}};
    Brenvale plug{InstanceInfo()};
    for (const auto& c : cases) {
        plug.GetParam(kOversampling)->Set(c.value);
        EngineRecorder engine;
        std::atomic<bool> reset{false};
        const std::atomic<double> chain{c.chain};
        brenvale::MapParamToEngine(plug, kOversampling, engine, reset, chain);
        EXPECT_EQ(reset.load(), c.reset) << c.value << " on a chain set up with " << c.chain;
        // Oversampling only ever touches the flag, never an engine setter.
        EXPECT_TRUE(engine.calls.empty());
    }
}

TEST_F(MappingTest, PluginHookDrivesItsOwnEngine) {
    Brenvale plug{InstanceInfo()};
    EXPECT_TRUE(plug.resetPending.load());  // construction maps every parameter, Oversampling too
    // 16 is the Bit depth default, so construction has already reached the engine.
    EXPECT_EQ(plug.reverb.bitDepth.load(), 16);
    // Cleared so the following checks see only what OnParamChange sets.
    plug.resetPending = false;
    // Bypass and Dry / Wet leave the flag clear, whether the change comes from the host or the UI.
    plug.OnParamChange(kBypass, kHost, -1);
    plug.OnParamChange(kDryWet, kUI, -1);
    EXPECT_FALSE(plug.resetPending.load());
    plug.GetParam(kQuality)->Set(25);
    // Quality 25 gives 7 delay lines, as in the table above.
    plug.OnParamChange(kQuality, kHost, -1);
    EXPECT_EQ(plug.reverb.numDelays.load(), 7);
    // The flag is set even when the source passed is kReset.
    plug.OnParamChange(kOversampling, kReset, -1);
    EXPECT_TRUE(plug.resetPending.load());
}

}  // namespace
