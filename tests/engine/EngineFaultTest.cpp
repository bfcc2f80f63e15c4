/*
 * Tests the reverb engine against bad input and awkward settings: non-finite samples, a reset in
 * mid-stream, a whole-number delay, and filters tuned at or above Nyquist. Each case builds a
 * fresh engine with the fixture and processes a synthetic block. It then checks that the output
 * stays finite, is quiet where it should be, or still carries a reverb tail.
 */
#include <gtest/gtest.h>

#include <limits>

#include "EngineFixture.h"

using namespace enginetest;

TEST(EngineFaults, NonFiniteInputIsTreatedAsSilence) {
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        auto e = MakeEngine();
        MakeReady(*e, 44100, 2);
        Block b(2, 4096);
        // One bad sample on channel 0, and an impulse on channel 1 whose tail shows the network
        // kept working.
        b.at(0, 10) = bad;
        b.at(1, 20) = 0.5;
        e->Process(b.io(), 4096);
        for (int c = 0; c < 2; ++c)
            for (double v : b.data[c]) ASSERT_TRUE(std::isfinite(v)) << bad;
        EXPECT_NE(b.at(1, 3000), 0.0);  // still reverberating
    }
}

// A whole-number predelay (default 100 at 48 kHz gives 2304 samples) after a reset during playback.
TEST(EngineFaults, NoNyquistToneAfterResetWithWholeNumberPredelay) {
    for (int rate : {48000, 96000}) {
        auto e = MakeEngine();
        MakeReady(*e, rate, 2);
        Block noise(2, rate / 2);
        // A fixed pattern in [-100, 99] / 150 fills the network before the reset.
        for (int t = 0; t < rate / 2; ++t) noise.at(0, t) = noise.at(1, t) = ((t * 7919) % 200 - 100) / 150.0;
        e->Process(noise.io(), rate / 2);
        // Setting the same rate again clears the lines, which acts as the reset during playback.
        e->SetSampleRate(rate);
        const int n = rate * 2;
        Block quiet(2, n);
        e->Process(quiet.io(), n);
        double nyquist = 0;  // the component at half the engine rate
        // Summing with alternating signs over the last half second picks out the Nyquist
        // component; dividing by the count gives its mean amplitude.
        for (int t = n - rate / 2; t < n; ++t) nyquist += (t % 2 ? -1 : 1) * quiet.at(0, t);
        EXPECT_LT(std::fabs(nyquist) / (rate / 2), 1e-6) << rate;
    }
}

TEST(EngineFaults, WholeNumberDelayReadsTheSampleItself) {
    TallmorDSPLib::DelayLine line;
    line.Size(1000, 100);  // 100 samples
    // With an integer delay of 3 and the write before the read, sample t - 2 comes back, and zeros
    // come back until enough has been written.
    line.delaySamples = 3.0;
    line.interpState = 0.25;  // stale memory must not leak into the read
    for (int t = 0; t < 10; ++t) {
        line.Write(t);
        EXPECT_EQ(line.Read(), t >= 2 ? t - 2 : 0.0) << t;
    }
}

// Converter rate at or above the engine's Nyquist frequency, and all-passes above it at low rates.
TEST(EngineFaults, FiltersTunedAboveNyquistPassTheSignal) {
    struct Case { int rate; int resample; };
    // The converter rate is at or above half the engine rate in every case: 44100 against 44100,
    // 32000 and 22050; 8000 against 16000; and 4000 against 8000.
    for (const Case c : {Case{44100, 44100}, Case{32000, 44100}, Case{22050, 44100}, Case{16000, 8000}, Case{8000, 4000}}) {
        auto e = MakeEngine();
        e->SetResampleRate(c.resample);
        MakeReady(*e, c.rate, 2);
        const int n = c.rate;
        Block b(2, n);
        // A sine in the first quarter only, so the second half holds nothing but tail.
        for (int t = 0; t < n / 4; ++t) b.at(0, t) = b.at(1, t) = std::sin(t * 0.05) * 0.5;
        e->Process(b.io(), n);
        for (double v : b.data[0]) ASSERT_TRUE(std::isfinite(v)) << c.rate;
        // RMS below 1.0 rules out runaway gain, and above 1e-4 in the second half shows the
        // filters passed signal.
        EXPECT_LT(Rms(b.data[0], 0, n), 1.0) << c.rate;
        EXPECT_GT(Rms(b.data[0], n / 2, n), 1e-4) << c.rate << ": no reverb tail";
    }
}
