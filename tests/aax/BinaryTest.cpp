// The real AAX binary, registered and driven through its export as a host does.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "aaxhost/EffectInstance.h"
#include "aaxhost/Registration.h"
#include "aaxhost/Render.h"
#include "vst2host/PluginLibrary.h"

namespace {

const aaxhost::Registration& Registered() {
    static vst2host::PluginLibrary library(BRENVALE_AAX_PATH);
    static const auto registration =
        aaxhost::Register(reinterpret_cast<aaxhost::RegisterProc>(library.Symbol("ACFRegisterPlugin")));
    return *registration;
}

vst2host::AudioData Burst(int channels) {
    vst2host::AudioData audio;
    audio.sampleRate = 48000.0;
    audio.channels.assign(size_t(channels), std::vector<float>(4800, 0.f));
    for (int c = 0; c < channels; ++c)
        for (size_t s = 0; s < 480; ++s) audio.channels[size_t(c)][s] = 0.5f * float(std::sin(0.05 * double(s + c)));
    return audio;
}

double TailEnergy(const vst2host::AudioData& audio, size_t from) {
    double energy = 0.0;
    for (const auto& channel : audio.channels)
        for (size_t s = from; s < channel.size(); ++s) energy += double(channel[s]) * double(channel[s]);
    return energy;
}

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

TEST(AAXBinary, RendersAReverbTailInBothVariantsAndCarriesItsStateAcross) {
    for (int channels : {1, 2}) {
        aaxhost::RenderOptions options;
        options.blockSize = 256;
        options.tailSeconds = 0.5;
        options.params = {{-1, "Dry / Wet", 1.f}, {-1, "Oversampling", 1.f / 3.f}};
        const aaxhost::RenderResult wet = aaxhost::Render(Registered().Effect(), Burst(channels), options);
        ASSERT_EQ(wet.audio.channels.size(), size_t(channels));
        EXPECT_EQ(wet.audio.Frames(), 4800u + 24000u);
        EXPECT_GT(TailEnergy(wet.audio, 4800), 1e-3) << channels;
        EXPECT_EQ(wet.latency, 5);

        // The state of that render, restored into a new instance, gives the same state back.
        aaxhost::RenderOptions restored;
        restored.state = wet.state;
        const aaxhost::RenderResult again = aaxhost::Render(Registered().Effect(), Burst(channels), restored);
        EXPECT_EQ(again.state, wet.state);
        EXPECT_EQ(again.latency, 5);
    }
}

TEST(AAXBinary, InstancesAreIndependent) {
    const aaxhost::RecordingEffect& effect = Registered().Effect();
    aaxhost::EffectInstance a(effect, *effect.Variant(2, 2), 44100.0);
    aaxhost::EffectInstance b(effect, *effect.Variant(2, 2), 44100.0);
    const auto fresh = b.GetChunk();
    EXPECT_EQ(a.SetParam(a.FindParameter("Reverb Length"), 0.9), AAX_SUCCESS);
    EXPECT_NE(a.GetChunk(), fresh);
    EXPECT_EQ(b.GetChunk(), fresh);
}

}  // namespace
