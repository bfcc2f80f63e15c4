/*
 * Tests what construction and the setters compute before audio runs: modulator rates, line
 * lengths, per-line delays, feedback gain, one-pole coefficients, and the clearing done on a rate
 * change. Values are read straight from the engine's public members. Filter settings only show
 * after one Process call.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

using namespace enginetest;

TEST(EngineSetup, ConstructionDrawsModulatorRatesFromOneToHundredMillionths) {
    auto e = MakeEngine(7);
    for (int i = 0; i < ReferenceRevezure::kMaxDelays; ++i) {
        // Rates are whole multiples of 1e-6 from 1e-6 to 1e-4; phase and output start at zero and
        // buffers start empty.
        const double k = e->lfoRate[i] * 1e6;
        EXPECT_NEAR(k, std::round(k), 1e-9);
        EXPECT_GE(k, 1.0);
        EXPECT_LE(k, 100.0);
        EXPECT_EQ(e->lfoPhase[i], 0.0);
        EXPECT_EQ(e->lineOut[i], 0.0);
        EXPECT_TRUE(e->lines[i].buffer.empty());
    }
    EXPECT_EQ(e->numDelays.load(), 16);
    EXPECT_EQ(e->bitDepth.load(), 24);
    // -1 marks the rate and the channel count as not yet set.
    EXPECT_EQ(e->sampleRate, -1);
    EXPECT_EQ(e->numChans, -1);
}

TEST(EngineSetup, InstancesDrawDifferentRatesUnlessGivenTheSameSource) {
    ReferenceRevezure a, b;
    // Two default-constructed engines must draw different rates, while equal seeds give equal
    // ones.
    EXPECT_NE(a.lfoRate, b.lfoRate);
    auto c = MakeEngine(42), d = MakeEngine(42);
    EXPECT_EQ(c->lfoRate, d->lfoRate);
}

TEST(EngineSetup, LineLengthsFollowTheRate) {
    // Each length is 0.48 × rate, for example 44100 × 0.48 = 21168.
    const std::pair<int, int> cases[] = {{44100, 21168}, {48000, 23040},  {88200, 42336},
                                         {96000, 46080}, {176400, 84672}, {192000, 92160}};
    for (auto [rate, length] : cases) {
        auto e = MakeEngine();
        e->SetSampleRate(rate);
        for (const auto& line : e->lines) {
            EXPECT_EQ(line.length, length) << rate;
            EXPECT_EQ(line.buffer.size(), size_t(length));
        }
        EXPECT_EQ(e->predelayLine.length, length) << rate;
    }
}

TEST(EngineSetup, DelaysPerLineUseLengthAndIntegerSpacing) {
    auto e = MakeEngine();
    e->SetSampleRate(44100);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(e->lines[i].delaySamples, 21.168 * (28 + 8 * i), 1e-9) << i;
    EXPECT_NEAR(e->lines[0].delaySamples, 592.704, 1e-9);
    EXPECT_NEAR(e->lines[15].delaySamples, 3132.864, 1e-9);
    // The default predelay of 100 units gives 2116.8 samples.
    EXPECT_NEAR(e->predelayLine.delaySamples, 2116.8, 1e-9);

    auto five = MakeEngine();
    five->SetNumDelays(5);
    five->SetSampleRate(48000);
    EXPECT_NEAR(five->lines[1].delaySamples, 23.04 * 55, 1e-9);  // spacing 139 / 5 = 27
}

TEST(EngineSetup, FeedbackGainSteps) {
    const std::pair<double, double> cases[] = {
        {500, 0.5}, {1000, 0.8}, {2000, 1 - 1.0 / 11}, {5000, 1 - 1.0 / 29}, {10000, 1 - 1.0 / 59}, {300, 0.0}};
    for (auto [ms, gain] : cases) {
        auto e = MakeEngine();
        e->SetReverbTime(ms);
        EXPECT_DOUBLE_EQ(e->feedbackGain.load(), gain) << ms;
    }
}

TEST(EngineSetup, OnePoleDesignsAt44100) {
    auto e = MakeEngine();
    MakeReady(*e, 44100, 2);
    e->SetFbkHighPassFreq(100);
    e->SetInLowPassFreq(10000);
    Block b(2, 1);
    e->Process(b.io(), 1);  // settings take effect at the next sample
    for (const auto& f : e->fbkHighPass) {
        // For the 100 Hz high-pass, a0 = (1 + b1) / 2 and a1 = -a0: (1 + 0.98585343) / 2 =
        // 0.99292672.
        EXPECT_NEAR(f.b1, 0.98585343, 1e-8);
        EXPECT_NEAR(f.a0, 0.99292672, 1e-8);
        EXPECT_NEAR(f.a1, -0.99292672, 1e-8);
    }
    // For the 10 kHz low-pass, a0 = 1 - b1 = 0.75943345 and there is no a1 term.
    EXPECT_NEAR(e->inLowPass.b1, 0.24056655, 1e-8);
    EXPECT_NEAR(e->inLowPass.a0, 0.75943345, 1e-8);
    EXPECT_EQ(e->inLowPass.a1, 0.0);
    // Both DC blockers share one pole.
    EXPECT_NEAR(e->dcBlocker[0].b1, 0.99857626, 1e-8);
    EXPECT_NEAR(e->dcBlocker[1].b1, 0.99857626, 1e-8);
}

TEST(EngineSetup, FeedbackFiltersOfInactiveLinesAreDesignedToo) {
    auto e = MakeEngine();
    MakeReady(*e, 44100, 2);
    e->SetNumDelays(4);
    e->SetFbkLowPassFreq(2000);
    Block b(2, 1);
    e->Process(b.io(), 1);
    const double p = TallmorDSPLib::OnePolePole(2000, 44100);
    // All 16 feedback low-passes carry the 2000 Hz pole, not just the four active lines.
    for (const auto& f : e->fbkLowPass) EXPECT_DOUBLE_EQ(f.b1, p);
}

TEST(EngineSetup, PredelayTakesEffectAndIsKeptWhileProcessing) {
    auto e = MakeEngine();
    MakeReady(*e, 44100, 1);
    e->SetPredelayTime(400);
    Block b(1, 3);
    e->Process(b.io(), 3);
    // 400 units × 21.168 = 8467.2 samples, applied within the 3-sample block.
    EXPECT_NEAR(e->predelayLine.delaySamples, 8467.2, 1e-9);
}

TEST(EngineSetup, SetSampleRateClearsEveryLineEvenAtTheSameRate) {
    auto e = MakeEngine();
    MakeReady(*e, 44100, 2);
    Block b(2, 4096);
    for (int t = 0; t < 4096; ++t) b.at(0, t) = b.at(1, t) = std::sin(t * 0.05) * 0.5;
    e->Process(b.io(), 4096);
    // The rate is unchanged, yet every line and the predelay buffer must be zeroed.
    e->SetSampleRate(44100);
    for (const auto& line : e->lines)
        for (double v : line.buffer) ASSERT_EQ(v, 0.0);
    for (double v : e->predelayLine.buffer) ASSERT_EQ(v, 0.0);
}

TEST(EngineSetup, ShorterLinesBringTheWritePositionBackIntoRange) {
    auto e = MakeEngine();
    MakeReady(*e, 192000, 2);
    Block b(2, 50000);
    e->Process(b.io(), 50000);  // write positions now beyond a 44.1 kHz line
    e->SetSampleRate(44100);
    // At 192 kHz the lines are 92160 long, so after 50000 samples the write position is past the
    // 21168 of a 44.1 kHz line and must be brought back in range.
    for (const auto& line : e->lines) EXPECT_LT(line.writePos, line.length);
    EXPECT_LT(e->predelayLine.writePos, e->predelayLine.length);
    e->Process(b.io(), 1000);  // ASan catches an out-of-range write
}
