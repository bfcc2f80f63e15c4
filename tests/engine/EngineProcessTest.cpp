/*
 * Tests the engine's per-sample processing: quantisation, the dry path, how lines map to channels,
 * block splitting, inactive lines, modulator bounds, input limiting and decay. Most cases feed a
 * known signal to a freshly seeded engine. They then compare the output or inspect the engine's
 * public state, such as lfoPhase, lineOut and the line buffers.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

using namespace enginetest;

TEST(EngineProcess, QuantiserFloorsWithDeadZone) {
    // At 4 bits the step is 1/16 = 0.0625: 0.1 floors to one step, and 0.06 and -0.04 both go to
    // zero, while -0.06 floors to -0.0625.
    const std::pair<double, double> at4bits[] = {
        {0.1, 0.0625}, {0.06, 0.0}, {-0.04, 0.0}, {-0.06, -0.0625}, {-0.0625, -0.0625}, {0.0510, 0.0}};
    for (auto [in, out] : at4bits) EXPECT_EQ(ReferenceRevezure::Quantise(in, 4), out) << in;
    // 0.5 plus 2^-16 lies exactly on the 16-bit grid, so it comes back unchanged.
    EXPECT_EQ(ReferenceRevezure::Quantise(0.5 + 1.0 / 65536, 16), 0.5 + 1.0 / 65536);
}

// Dry input at frame 0 reaches the output divided by N / C before any line has spoken.
TEST(EngineProcess, DryPathDivisorPerChannelLayout) {
    struct Case { int chans, lines; double divisor; };
    // N / C is integer division: 15 lines in stereo give 7, not 7.5.
    for (const Case c : {Case{2, 16, 8}, Case{2, 15, 7}, Case{2, 4, 2}, Case{1, 16, 16}, Case{1, 5, 5}}) {
        auto e = MakeEngine();
        e->SetNumDelays(c.lines);
        MakeReady(*e, 44100, c.chans);
        e->SetBitDepth(20);
        Block b(c.chans, 1);
        for (int ch = 0; ch < c.chans; ++ch) b.at(ch, 0) = 0.5;
        e->Process(b.io(), 1);
        // At frame 0 the DC blocker holds no state yet, so its output is a0 times its input, which
        // is quantised at the same 20 bits.
        const double dcA0 = e->dcBlocker[0].a0;
        const double expected = dcA0 * ReferenceRevezure::Quantise(0.5 / c.divisor, 20);
        for (int ch = 0; ch < c.chans; ++ch)
            EXPECT_NEAR(b.at(ch, 0), expected, 1e-6) << c.chans << "ch " << c.lines << " lines";
    }
}

// Line i reaches channel i mod C: in stereo with five lines, channel 1 hears line 1 first.
TEST(EngineProcess, LinesAreSpreadOverChannels) {
    struct Case { int chans, lines; std::vector<int> firstLine; };
    const Case cases[] = {{2, 5, {0, 1}}, {1, 5, {0}}, {2, 16, {0, 1}}};
    for (const auto& c : cases) {
        auto e = MakeEngine();
        e->SetNumDelays(c.lines);
        MakeReady(*e, 44100, c.chans, 300, 0.0);  // no feedback: each line speaks once
        e->SetPredelayTime(1);
        e->SetInHighPassFreq(20);
        e->SetInLowPassFreq(20000);
        const int n = 6000;
        Block b(c.chans, n);
        b.at(0, 0) = 0.9;  // left only: the network hears the mono mean
        e->Process(b.io(), n);
        // 21.168 samples per delay unit at 44100; the predelay of 1 adds one unit before the
        // line's own 28 + spacing × index units.
        const double lineScale = 21.168;
        // Integer division happens before the conversion: 139 / 5 = 27 and 139 / 16 = 8.
        const double spacing = 139 / c.lines;
        for (int ch = 0; ch < c.chans; ++ch) {
            int onset = -1;
            // The search starts at 5 to step past the dry output around frame 0.
            for (int t = 5; t < n && onset < 0; ++t)
                if (std::fabs(b.at(ch, t)) > 2e-3) onset = t;
            // Stereo with 5 lines: channel 0 expects 21.168 × 29 ≈ 613.9, and channel 1 expects
            // 21.168 × 56 ≈ 1185.4, within 2%.
            const double expected = lineScale * 1 + lineScale * (28 + spacing * c.firstLine[ch]);
            EXPECT_NEAR(onset, expected, 0.02 * expected) << c.chans << "ch " << c.lines << " lines, ch " << ch;
        }
    }
}

TEST(EngineProcess, ZeroFramesChangesNothing) {
    auto a = MakeEngine(3), b = MakeEngine(3);
    MakeReady(*a, 48000, 2);
    MakeReady(*b, 48000, 2);
    Block x(2, 256), y(2, 256);
    for (int t = 0; t < 256; ++t) x.at(0, t) = y.at(0, t) = x.at(1, t) = y.at(1, t) = (t % 17) / 20.0;
    // A zero-length call must change neither the buffer nor the engine, so later output matches a
    // twin with the same seed.
    a->Process(x.io(), 0);
    EXPECT_EQ(x.at(0, 0), 0.0);
    a->Process(x.io(), 256);
    b->Process(y.io(), 256);
    EXPECT_EQ(x.data, y.data);
}

TEST(EngineProcess, BlockInTwoCallsEqualsOneCall) {
    auto a = MakeEngine(9), b = MakeEngine(9);
    MakeReady(*a, 44100, 2);
    MakeReady(*b, 44100, 2);
    const int n = 3000;
    Block whole(2, n), split(2, n);
    for (int t = 0; t < n; ++t)
        for (int c = 0; c < 2; ++c) whole.at(c, t) = split.at(c, t) = std::sin(0.01 * t * (c + 1)) * 0.7;
    a->Process(whole.io(), n);
    // Splitting at frame 1234 must give bit-identical output, so no state may depend on where a
    // block ends.
    b->Process(split.io(), 1234);
    double* rest[2] = {split.ptrs[0] + 1234, split.ptrs[1] + 1234};
    b->Process(rest, n - 1234);
    EXPECT_EQ(whole.data, split.data);
}

TEST(EngineProcess, InactiveLinesHoldTheirStateAndResume) {
    auto e = MakeEngine(5);
    MakeReady(*e, 44100, 2);
    Block b(2, 4000);
    for (int t = 0; t < 4000; ++t) b.at(0, t) = b.at(1, t) = std::sin(t * 0.03) * 0.5;
    e->Process(b.io(), 4000);
    const auto lineOut = e->lineOut;
    const auto phase = e->lfoPhase;
    const auto buffer = e->lines[10].buffer;
    e->SetNumDelays(4);
    e->Process(b.io(), 4000);
    for (int i = 4; i < 16; ++i) {
        EXPECT_EQ(e->lineOut[i], lineOut[i]) << i;
        EXPECT_EQ(e->lfoPhase[i], phase[i]) << i;
    }
    EXPECT_EQ(e->lines[10].buffer, buffer);
    e->SetNumDelays(16);
    e->Process(b.io(), 1);
    EXPECT_NE(e->lfoPhase[10], phase[10]);  // resumed from where it stood
    // Rates are at most 1e-4 per sample, so one sample moves the phase by no more than that from
    // where it stood.
    EXPECT_NEAR(e->lfoPhase[10], phase[10], 2e-4);
}

TEST(EngineProcess, ModulatorBouncesAtBothEnds) {
    auto e = MakeEngine();
    MakeReady(*e, 44100, 1);
    e->lfoPhase[0] = 1.0 - 1e-7;
    e->lfoRate[0] = 1e-4;
    e->lfoPhase[1] = 1e-7;
    e->lfoRate[1] = -1e-4;
    Block b(1, 1);
    e->Process(b.io(), 1);
    EXPECT_EQ(e->lfoPhase[0], 1.0);
    EXPECT_EQ(e->lfoRate[0], -1e-4);
    EXPECT_EQ(e->lfoPhase[1], 0.0);
    EXPECT_EQ(e->lfoRate[1], 1e-4);
}

TEST(EngineProcess, LineInputIsLimitedAndSilenceFeedsTheOffset) {
    auto e = MakeEngine();
    MakeReady(*e, 44100, 1, 1000, 1.0);
    e->SetPredelayTime(1);
    Block loud(1, 200);
    // Input of 100 far exceeds the limit, so the line buffer's peak must be exactly 1.0.
    for (int t = 0; t < 200; ++t) loud.at(0, t) = 100.0;
    e->Process(loud.io(), 200);
    double peak = 0;
    for (double v : e->lines[0].buffer) peak = std::max(peak, std::fabs(v));
    EXPECT_EQ(peak, 1.0);

    auto quiet = MakeEngine();
    MakeReady(*quiet, 44100, 1);
    Block silence(1, 100);
    quiet->Process(silence.io(), 100);
    // After 100 silent samples the predelay line holds a -1e-6 offset rather than zero.
    EXPECT_NEAR(quiet->predelayLine.buffer[50], -1e-6, 1e-9);
}

TEST(EngineProcess, ImpulseResponseDecaysAndStaysFinite) {
    for (int chans : {1, 2}) {
        auto e = MakeEngine(11);
        MakeReady(*e, 48000, chans, 2000, 0.8);
        const int n = 48000 * 3;
        Block b(chans, n);
        b.at(0, 0) = 0.8;
        e->Process(b.io(), n);
        for (int c = 0; c < chans; ++c) {
            for (double v : b.data[c]) ASSERT_TRUE(std::isfinite(v));
            // The early window starts at 2000 to skip the dry impulse; the late window is the last
            // half second at 48 kHz.
            const double early = Rms(b.data[c], 2000, 24000);
            const double late = Rms(b.data[c], n - 24000, n);
            EXPECT_GT(early, 1e-4) << chans;  // there is a tail
            EXPECT_LT(late, early * 0.1) << chans;
        }
    }
}
