// Audio through Brenvale.so: channel layouts, precisions and the latency report.
#include <gtest/gtest.h>

#include <cmath>

#include "BrenvaleBinary.h"
#include "vst2host/Render.h"

namespace {

using vst2test::Open;

// Every channel holds a single 0.8 sample at frame 10 and silence elsewhere, so frames must exceed
// 10.
vst2host::AudioData Impulse(int channels, double rate, size_t frames) {
    vst2host::AudioData a;
    a.sampleRate = rate;
    a.channels.assign(size_t(channels), std::vector<float>(frames));
    for (auto& c : a.channels) c[10] = 0.8f;
    return a;
}

// Sum of squares over [from, to), stopping at the vector's end, so a window past the rendered
// length counts only what exists.
double Energy(const std::vector<float>& v, size_t from, size_t to) {
    double e = 0;
    for (size_t i = from; i < to && i < v.size(); ++i) e += double(v[i]) * v[i];
    return e;
}

struct LayoutCase {
    const char* name;
    int channels;
    bool doublePrecision;
    int block;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class BrenvaleProcess : public testing::TestWithParam<LayoutCase> {};

// The same host renders twice, first fully dry, then wet with a program; the dry output must equal
// the input exactly.
TEST_P(BrenvaleProcess, DryPassesUnchangedAndWetRingsOn) {
    const LayoutCase& c = GetParam();
    const auto in = Impulse(c.channels, 44100, 512);
    vst2host::RenderOptions dry;
    dry.blockSize = c.block;
    dry.doublePrecision = c.doublePrecision;
    dry.params = {{-1, "Dry / Wet", 0.f}};
    auto host = Open();
    const auto same = vst2host::Render(*host, in, dry);
    ASSERT_EQ(same.channels.size(), size_t(c.channels));
    for (int ch = 0; ch < c.channels; ++ch) EXPECT_EQ(same.channels[size_t(ch)], in.channels[size_t(ch)]);

    // Copying dry keeps the case's block size and precision, so only the mix, program and tail
    // differ.
    vst2host::RenderOptions wet = dry;
    wet.params = {{-1, "Dry / Wet", 1.f}};
    wet.program = 5;  // "Room - Large room"
    // The one-second tail lengthens the output past the 512-frame input, so the window 4410 to
    // 22050 frames (0.1 s to 0.5 s at 44.1 kHz) holds only reverb.
    wet.tailSeconds = 1.0;
    const auto out = vst2host::Render(*host, in, wet);
    for (int ch = 0; ch < c.channels; ++ch) {
        const auto& v = out.channels[size_t(ch)];
        for (float s : v) ASSERT_TRUE(std::isfinite(s));
        // Energy long after the impulse: the tail, not the impulse passed through.
        EXPECT_GT(Energy(v, 4410, 22050), 1e-6) << "channel " << ch;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BrenvaleProcess,
                         testing::Values(LayoutCase{"monoFloat", 1, false, 512},
                                         LayoutCase{"monoDouble", 1, true, 64},
                                         LayoutCase{"stereoFloat", 2, false, 128},
                                         LayoutCase{"stereoDouble", 2, true, 512}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BrenvaleLatency, OversamplingReportsLatencyToTheHost) {
    auto host = Open();
    vst2host::RenderOptions o;
    o.params = {{-1, "Oversampling", 1.f / 3.f}};  // "2X"
    const auto in = Impulse(2, 48000, 256);
    host->ClearEvents();
    vst2host::Render(*host, in, o);
    EXPECT_EQ(host->Text(vst2::effGetParamDisplay, 1), "2X");
    // At 2X the plug-in reports 5 frames of delay both in its record and when it tells the host
    // its I/O changed.
    EXPECT_EQ(host->Effect()->initialDelay, 5);
    const auto events = host->Events();
    EXPECT_GE(events.ioChanged, 1);
    EXPECT_EQ(events.latencyAtIoChange, 5);

    o.params = {{-1, "Oversampling", 0.f}};  // back to "None"
    vst2host::Render(*host, in, o);
    EXPECT_EQ(host->Effect()->initialDelay, 0);
    EXPECT_EQ(host->Events().latencyAtIoChange, 0);
}

// Block size 64 is announced but 1000 frames arrive in one call: all must be covered, as 15 pieces
// of 64 and one of 40.
TEST(BrenvaleProcess, LongerBlockThanAnnouncedIsProcessedInPieces) {
    auto host = Open();
    vst2::AEffect* e = host->Effect();
    host->Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, 44100.f);
    host->Dispatch(vst2::effSetBlockSize, 0, 64);
    host->Dispatch(vst2::effMainsChanged, 0, 1);
    // Outputs start at 9, which bypass of these inputs never yields, so any frame left unwritten
    // fails the comparison.
    std::vector<float> inL(1000, 0.25f), inR(1000, -0.25f), outL(1000, 9.f), outR(1000, 9.f);
    float* ins[] = {inL.data(), inR.data()};
    float* outs[] = {outL.data(), outR.data()};
    e->setParameter(e, 0, 1.f);  // Bypass: output equals input
    e->processReplacing(e, ins, outs, 1000);
    EXPECT_EQ(outL, inL);
    EXPECT_EQ(outR, inR);
    // A zero-frame call must not upset the next bypassed 1000-frame call.
    e->processReplacing(e, ins, outs, 0);
    host->Dispatch(vst2::effSetBlockSize, 0, 0);  // ignored: the 64-frame pieces stay
    e->processReplacing(e, ins, outs, 1000);
    EXPECT_EQ(outL, inL);
}

}  // namespace
