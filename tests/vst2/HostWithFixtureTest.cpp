// The test host against a plug-in whose behaviour is known exactly (the gain fixture).
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "../editor/TempDir.h"
#include "vst2/EffectOpcodes.h"
#include "vst2host/Analysis.h"
#include "vst2host/AudioFile.h"
#include "vst2host/HostInstance.h"
#include "vst2host/PluginLibrary.h"
#include "vst2host/Render.h"
#include "vst2host/Report.h"

namespace {

// Builds 48 kHz test audio: channel 0 is a sawtooth of period 7, so frame 3 holds 0.25*3/7; the
// other channels carry the same shape negated, and every seventh frame is exactly zero.
vst2host::AudioData Ramp(int channels, size_t frames) {
    vst2host::AudioData a;
    a.sampleRate = 48000;
    a.channels.assign(channels, std::vector<float>(frames));
    for (int c = 0; c < channels; ++c)
        for (size_t f = 0; f < frames; ++f) a.channels[c][f] = (c ? -0.25f : 0.25f) * (f % 7) / 7.f;
    return a;
}

struct Case {
    const char* name;
    int channels;
    int block;
    bool doublePrecision;
    int program;
    float param;  // <0: none
    float expectedGain;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RenderCases : public testing::TestWithParam<Case> {};

TEST_P(RenderCases, AppliesProgramsParametersAndPrecisionBlockByBlock) {
    const Case& c = GetParam();
    vst2host::PluginLibrary lib(GAIN_FIXTURE_PATH);
    vst2host::HostInstance host(lib.Entry());
    const auto in = Ramp(c.channels, 1000);  // not a multiple of any block size used
    vst2host::RenderOptions o;
    o.blockSize = c.block;
    o.doublePrecision = c.doublePrecision;
    o.program = c.program;
    if (c.param >= 0) o.params.push_back({-1, "Gain", c.param});
    // At the input's 48 kHz, 0.001 s is 48 frames, which is why the output must be exactly
    // in.Frames() + 48 = 1048 frames long.
    o.tailSeconds = 0.001;
    const auto out = vst2host::Render(host, in, o);
    ASSERT_EQ(out.channels.size(), size_t(c.channels));
    ASSERT_EQ(out.Frames(), in.Frames() + 48);
    for (int ch = 0; ch < c.channels; ++ch) {
        for (size_t f = 0; f < in.Frames(); ++f)
            ASSERT_FLOAT_EQ(out.channels[ch][f], in.channels[ch][f] * c.expectedGain) << f;
        // The 48 appended tail frames must be exact zeros: the fixture adds nothing of its own
        // once the input has ended.
        for (size_t f = in.Frames(); f < out.Frames(); ++f) ASSERT_EQ(out.channels[ch][f], 0.f);
    }
}

// The expected gains show the fixture's Gain mapping normalized 1 to gain 2 and 0 to silence, and
// program 1 halving the signal; the name generator makes each case name the test's name.
INSTANTIATE_TEST_SUITE_P(Fixture, RenderCases,
                         testing::Values(Case{"default", 2, 512, false, -1, -1.f, 1.f},
                                         Case{"program", 2, 64, true, 1, -1.f, 0.5f},
                                         Case{"param", 1, 100, false, 0, 1.f, 2.f},
                                         Case{"monoDouble", 1, 1, true, -1, 0.f, 0.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HostWithFixture, DumpsRecordParametersAndPrograms) {
    vst2host::PluginLibrary lib(GAIN_FIXTURE_PATH);
    vst2host::HostInstance host(lib.Entry());
    std::ostringstream out;
    vst2host::DumpRecord(host, out);
    vst2host::DumpParameters(host, out);
    vst2host::DumpPrograms(host, out);
    const std::string text = out.str();
    for (const char* line : {"magic 0x56737450 'VstP'\n", "numPrograms 2\n", "flags 0x00001030\n",
                             "uniqueID 0x4761696E 'Gain'\n", "param 0 \"Gain\" = \"1.00\" \"x\"",
                             "program 1 \"Half\"\n", "category 1\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " missing in\n" << text;
    // Looking up "main" in the fixture gives nullptr rather than an exception, so Entry reports an
    // absent entry point by its return value.
    EXPECT_EQ(lib.Entry("main"), nullptr);
}

// The chunk holds one raw float in the machine's byte order; the stored 0.125 must come out as
// gain 0.25, twice the stored value, just as normalized 1 gave gain 2 above.
TEST(HostWithFixture, RestoresAStateFileBeforeRendering) {
    const TempDir folder;  // runs of the tests side by side each write their own files
    const std::string path = (folder.Path() / "gain.chunk").string();
    const float gain = 0.125f;
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(&gain, sizeof gain, 1, f);
    std::fclose(f);
    vst2host::PluginLibrary lib(GAIN_FIXTURE_PATH);
    vst2host::HostInstance host(lib.Entry());
    vst2host::RenderOptions o;
    o.chunkFile = path;
    const auto in = Ramp(2, 300);
    const auto out = vst2host::Render(host, in, o);
    EXPECT_FLOAT_EQ(out.channels[0][3], in.channels[0][3] * 0.25f);
    o.chunkFile = path + ".missing";
    // The same host renders again; a chunk file that cannot be opened makes Render throw instead
    // of rendering with the state already loaded.
    EXPECT_THROW(vst2host::Render(host, in, o), std::runtime_error);
}

TEST(HostWithFixture, WavRoundTripAndComparison) {
    const TempDir folder;
    const std::string path = (folder.Path() / "roundtrip.wav").string();
    auto a = Ramp(2, 4800);
    vst2host::WriteWav(path, a);
    const auto b = vst2host::ReadWav(path);
    ASSERT_EQ(b.channels.size(), 2u);
    EXPECT_EQ(b.sampleRate, 48000);
    // Channel 1 must read back bit for bit, so float samples pass through the WAV file unchanged.
    EXPECT_EQ(b.channels[1], a.channels[1]);
    std::ostringstream why;
    EXPECT_TRUE(vst2host::Similar(a, b, {}, why));
    auto louder = a;
    for (auto& ch : louder.channels)
        for (float& v : ch) v *= 2.f;  // +6 dB
    EXPECT_FALSE(vst2host::Similar(a, louder, {}, why));
    auto longer = a;
    longer.channels[0][4700] = 0.2f;  // 0.1 s of extra tail beyond the last loud sample
    // From frame 4000 on, a is silent while longer still carries the ramp and the 0.2 at frame
    // 4700; Similar must report that difference even with non-default options.
    for (size_t f = 4000; f < 4800; ++f) a.channels[0][f] = a.channels[1][f] = 0.f;
    EXPECT_FALSE(vst2host::Similar(a, longer, {3.0, 0.005}, why));
}

}  // namespace
