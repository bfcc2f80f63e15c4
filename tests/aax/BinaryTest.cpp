// The real AAX binary, registered and driven through its export as a host does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "NegativeLengthStates.h"
#include "aaxhost/EffectInstance.h"
#include "aaxhost/Registration.h"
#include "aaxhost/Render.h"
#include "vst2host/PluginLibrary.h"

namespace {

// Both statics load the AAX binary and run its registration export once per test process. The
// library is constructed first, so it is destroyed after the registration, and the code the
// registration points into stays loaded for as long as the registration lives.
const aaxhost::Registration& Registered() {
    static vst2host::PluginLibrary library(BRENVALE_AAX_PATH);
    static const auto registration =
        aaxhost::Register(reinterpret_cast<aaxhost::RegisterProc>(library.Symbol("ACFRegisterPlugin")));
    return *registration;
}

// 4800 frames at 48 kHz (0.1 s). Only the first 480 samples carry a sine of amplitude 0.5, and
// each channel's phase is shifted by its index c. The remaining 4320 samples are silence, so
// anything a render returns after frame 4800 comes from the effect alone.
vst2host::AudioData Burst(int channels) {
    vst2host::AudioData audio;
    audio.sampleRate = 48000.0;
    audio.channels.assign(size_t(channels), std::vector<float>(4800, 0.f));
    for (int c = 0; c < channels; ++c)
        for (size_t s = 0; s < 480; ++s) audio.channels[size_t(c)][s] = 0.5f * float(std::sin(0.05 * double(s + c)));
    return audio;
}

// Sums the squares of every sample from frame `from` to the end, over all channels. Used after the
// input has ended, so a positive result shows that the effect kept sounding.
double TailEnergy(const vst2host::AudioData& audio, size_t from) {
    double energy = 0.0;
    for (const auto& channel : audio.channels)
        for (size_t s = from; s < channel.size(); ++s) energy += double(channel[s]) * double(channel[s]);
    return energy;
}

// The registration exposes one 1-in/1-out variant and one 2-in/2-out variant, and no variant that
// turns one channel into two. An empty `conditions` list means the binary reported no failed check
// to the host services while registering.
TEST(AAXBinary, RegistersOneEffectWithTwoVariants) {
    const aaxhost::Registration& r = Registered();
    EXPECT_EQ(r.result, AAX_SUCCESS);
    const aaxhost::RecordingEffect& effect = r.Effect();
    EXPECT_EQ(effect.names, std::vector<std::string>{"Brenvale"});
    EXPECT_NE(effect.Variant(1, 1), nullptr);
    EXPECT_NE(effect.Variant(2, 2), nullptr);
    EXPECT_EQ(effect.Variant(1, 2), nullptr);
    EXPECT_TRUE(r.services.conditions.empty());
}

// Runs once for each variant.
TEST(AAXBinary, RendersAReverbTailInBothVariantsAndCarriesItsStateAcross) {
    for (int channels : {1, 2}) {
        aaxhost::RenderOptions options;
        options.blockSize = 256;
        options.tailSeconds = 0.5;
        // Index -1 selects the parameter by name. The normalised 1/3 for "Oversampling" is the
        // value the wrapper test maps to "2X", which is why the latency expected here is 5.
        options.params = {{-1, "Dry / Wet", 1.f}, {-1, "Oversampling", 1.f / 3.f}};
        const aaxhost::RenderResult wet = aaxhost::Render(Registered().Effect(), Burst(channels), options);
        ASSERT_EQ(wet.audio.channels.size(), size_t(channels));
        // The input's 4800 frames plus 0.5 s of tail at 48 kHz: 0.5 × 48000 = 24000, for 28800
        // frames in all.
        EXPECT_EQ(wet.audio.Frames(), 4800u + 24000u);
        // Energy after frame 4800, where the input is already silent. A value above 1e-3 shows a
        // reverb tail.
        EXPECT_GT(TailEnergy(wet.audio, 4800), 1e-3) << channels;
        EXPECT_EQ(wet.latency, 5);

        // The state of that render, restored into a new instance, gives the same state back.
        aaxhost::RenderOptions restored;
        // The state saved by the first render is the only option set, so this render starts from
        // that state with default options otherwise.
        restored.state = wet.state;
        const aaxhost::RenderResult again = aaxhost::Render(Registered().Effect(), Burst(channels), restored);
        EXPECT_EQ(again.state, wet.state);
        EXPECT_EQ(again.latency, 5);
    }
}

// A fresh, independent stereo instance at 44100 Hz on each call.
std::unique_ptr<aaxhost::EffectInstance> Stereo() {
    const aaxhost::RecordingEffect& effect = Registered().Effect();
    return std::make_unique<aaxhost::EffectInstance>(effect, *effect.Variant(2, 2), 44100.0);
}

// Chunks the plug-in cannot read: refused with an error, the values as they were and nothing told
// to the host; a render with such a state fails before it starts.
TEST(AAXBinary, UnreadableChunksAreRefusedAndChangeNothing) {
    auto instance = Stereo();
    // Moves a value away from its default first, so that a refused chunk that reset the values
    // would show up as a changed `before`.
    ASSERT_EQ(instance->SetParam(instance->FindParameter("Dry / Wet"), 0.8), AAX_SUCCESS);
    const std::vector<uint8_t> before = instance->GetChunk();
    std::vector<statetest::NamedState> cases = statetest::NegativeLengthStates();
    // Well-formed up to the stray trailing `x`, so only a full JSON parse can reject it.
    const std::string invalid = R"({"params":[{"name":"Quality","value":30.0}]x)";
    std::vector<uint8_t> random(300);
    // A fixed, repeatable byte pattern, so a failure reproduces from run to run.
    for (size_t i = 0; i < random.size(); ++i) random[i] = uint8_t((i * 2654435761u) >> 13);
    random[3] = 0x12;  // a length far beyond the chunk
    cases.push_back({"3 bytes", {1, 2, 3}});
    cases.push_back({"no bytes", {}});
    // A chunk this instance wrote itself, shortened by its last 10 bytes.
    cases.push_back({"its own state cut short", std::vector<uint8_t>(before.begin(), before.end() - 10)});
    cases.push_back({"invalid JSON", statetest::WithLength(int32_t(invalid.size()), {invalid.begin(), invalid.end()})});
    cases.push_back({"random bytes", random});
    for (const auto& [what, bytes] : cases) {
        // Clears earlier updates, so each case's check of host notifications sees only that case's
        // own SetChunk call.
        instance->ClearParameterChanges();
        EXPECT_EQ(instance->SetChunk(bytes), AAX_ERROR_INVALID_ARGUMENT) << what;
        EXPECT_EQ(instance->GetChunk(), before) << what;
        EXPECT_TRUE(instance->ParameterChanges().empty()) << what;

        aaxhost::RenderOptions options;
        options.state = bytes;
        // An empty chunk still goes through the SetChunk checks above. As render options it would
        // mean "no state", so the render part is skipped for it.
        if (bytes.empty()) continue;  // no state to restore
        try {
            aaxhost::Render(Registered().Effect(), Burst(2), options);
            ADD_FAILURE() << what << ": rendered";
        } catch (const std::runtime_error& e) {
            // The render helper reports a refused restore as a runtime_error whose message carries
            // the AAX result. The exception itself is what proves the render never started.
            EXPECT_NE(std::string(e.what()).find("refused the state chunk (AAX result -20014)"), std::string::npos)
                << e.what();
        }
    }
    // After all the refused chunks, the raw form is still accepted and sets parameter 0 to 1.0.
    EXPECT_EQ(instance->SetChunk(statetest::RawState()), AAX_SUCCESS);  // the raw form still reads
    EXPECT_EQ(instance->GetParam(0), 1.0);
}

// The host's question whether a stored chunk holds the current settings: the values the chunk
// holds against the current ones.
TEST(AAXBinary, ChunkIsEqualWhenItHoldsTheCurrentValues) {
    auto instance = Stereo();
    // Starts from known values, so `own` below is this instance's chunk for exactly those values.
    ASSERT_EQ(instance->SetChunk(statetest::RawState()), AAX_SUCCESS);
    const std::vector<uint8_t> own = instance->GetChunk();
    ASSERT_EQ(instance->SetChunk(own), AAX_SUCCESS);
    std::vector<uint8_t> moved = own;
    const std::string length = R"("Reverb Length","value":7000.0)";
    const auto at = std::search(moved.begin(), moved.end(), length.begin(), length.end());
    ASSERT_NE(at, moved.end());
    *(at + long(length.size()) - 3) = '1';  // 7001.0, the same length of text
    const auto fresh = Stereo()->GetChunk();

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // The id is passed to CompareChunk. A nonzero id names a chunk other than the plug-in's.
        AAX_CTypeID id;  // 0: the plug-in's
        bool equal;
    } cases[] = {
        {"its own chunk, right after restoring it", own, 0, true},
        {"the raw form of its values", statetest::RawState(), 0, true},
        {"one value moved", moved, 0, false},
        {"a fresh instance's chunk", fresh, 0, false},
        {"3 bytes", {1, 2, 3}, 0, false},
        {"-1, then its values", statetest::WithLength(-1, statetest::RawState()), 0, false},
        {"another identifier", {1, 2, 3}, 0x4F746872 /* 'Othr' */, true},
    };
    for (const Case& c : cases) {
        // Starts `equal` at the opposite of the expected answer, so the check only passes if
        // CompareChunk actually wrote the flag.
        bool equal = !c.equal;
        EXPECT_EQ(instance->CompareChunk(c.bytes, &equal, c.id), AAX_SUCCESS) << c.what;
        EXPECT_EQ(equal, c.equal) << c.what;
    }
    // Comparing must not restore: after every case, the chunk is still the one read back right
    // after the restore.
    EXPECT_EQ(instance->GetChunk(), own);  // comparing changes nothing
}

// A host's output buffers, filled with what they held before, after one render call.
TEST(AAXBinary, RenderBeforeASuccessfulInitializeWritesSilence) {
    struct Case {
        const char* what;
        double rate;
        bool initialize, uninitialize, silent;
    } cases[] = {
        {"never initialised", 44100.0, false, false, true},
        {"initialisation refused at 1 Hz", 1.0, true, false, true},
        {"initialisation refused at 40 MHz", 4e7, true, false, true},
        {"initialised", 44100.0, true, false, false},
        {"uninitialised again", 44100.0, true, true, true},
    };
    const aaxhost::RecordingEffect& effect = Registered().Effect();
    for (const Case& c : cases)
        for (int channels : {1, 2}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(channels) + " channel(s)");
            // Passes `false` so that initialisation happens only through the explicit call below,
            // which the "never initialised" case depends on.
            aaxhost::EffectInstance instance(effect, *effect.Variant(channels, channels), c.rate, false);
            if (c.initialize) {
                // Of these rates, only 44100 Hz is accepted. The 1 Hz and 40 MHz cases expect
                // Initialize to fail.
                EXPECT_EQ(instance.Initialize() == AAX_SUCCESS, c.rate == 44100.0);
            }
            if (c.uninitialize) {
                EXPECT_EQ(instance.Effect().Uninitialize(), AAX_SUCCESS);
            }
            // Outputs are pre-filled with 0.75. That way an untouched buffer, a silenced one (all
            // 0) and a processed one (neither) can each be told apart.
            std::vector<float> in(256), out[2] = {std::vector<float>(256, 0.75f), std::vector<float>(256, 0.75f)};
            for (size_t s = 0; s < in.size(); ++s) in[s] = 0.5f * float(std::sin(0.05 * double(s)));
            // Both input pointers share one mono buffer. The mono variant reads only the first.
            float* ins[2] = {in.data(), in.data()};
            float* outs[2] = {out[0].data(), out[1].data()};
            instance.Render(ins, outs, 256);
            for (int ch = 0; ch < channels; ++ch) {
                if (c.silent) {
                    EXPECT_EQ(out[ch], std::vector<float>(256, 0.f));
                } else {
                    EXPECT_NE(out[ch], std::vector<float>(256, 0.75f));
                    EXPECT_NE(out[ch], std::vector<float>(256, 0.f));
                }
            }
            if (channels == 1) {
                // The mono variant has one output, so the second buffer must keep the host's 0.75
                // untouched.
                EXPECT_EQ(out[1], std::vector<float>(256, 0.75f));  // not the host's to give
            }
        }
}

TEST(AAXBinary, InstancesAreIndependent) {
    const aaxhost::RecordingEffect& effect = Registered().Effect();
    aaxhost::EffectInstance a(effect, *effect.Variant(2, 2), 44100.0);
    aaxhost::EffectInstance b(effect, *effect.Variant(2, 2), 44100.0);
    // Taken before `a` changes, so it holds the default state both instances start with.
    const auto fresh = b.GetChunk();
    EXPECT_EQ(a.SetParam(a.FindParameter("Reverb Length"), 0.9), AAX_SUCCESS);
    EXPECT_NE(a.GetChunk(), fresh);
    EXPECT_EQ(b.GetChunk(), fresh);
}

}  // namespace
