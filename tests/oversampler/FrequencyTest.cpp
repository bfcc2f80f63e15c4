#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "ToneMeasure.h"

using namespace tonemeasure;

namespace {
double Db(double x) { return 20.0 * std::log10(x); }

class OverSamplerFrequency : public ::testing::TestWithParam<int> {};
}  // namespace

// The figures quoted for the design; printed so a run of this test documents them.
TEST_P(OverSamplerFrequency, MeetsRejectionFlatnessAndDelayTargets) {
    const int factor = GetParam();
    const Figures f = Measure(factor);
    std::printf("%dX at 44.1 kHz: images %.1f dB down, aliases %.1f dB down, passband to 20 kHz "
                "within %.2e dB, group delay at 1 kHz %.3f samples\n",
                1 << factor, f.imageRejectionDb, f.aliasRejectionDb, f.passbandDeviationDb,
                f.groupDelay1k);
    EXPECT_GE(f.imageRejectionDb, 100.0);
    EXPECT_GE(f.aliasRejectionDb, 100.0);
    EXPECT_LE(f.passbandDeviationDb, 0.1);
    EXPECT_NEAR(f.groupDelay1k, 5.0, 0.1);
}

TEST_P(OverSamplerFrequency, OneKilohertzSineKeepsItsLevel) {
    const ThroughResult r = RunTone(GetParam(), 100, 4410, 4096);  // 1 kHz
    EXPECT_NEAR(Db(std::abs(Bin(r.output, 100))), 0.0, 0.001);
    EXPECT_NEAR(Db(std::abs(Bin(r.upsampled, 100))), 0.0, 0.001);
}

// Something at the processing rate above the host Nyquist (as a non-linear block function
// would make) must not come back into the audio band.
TEST_P(OverSamplerFrequency, ToneAboveHostNyquistDoesNotAliasBack) {
    const int factor = GetParam();
    const long window = 4410, rate = 1L << factor;
    struct Case { long upBin; long aliasBin; };
    // 30 kHz -> 14.1 kHz; 40 kHz -> 4.1 kHz; 24.1 kHz (stopband edge) -> 20 kHz;
    // at 4x also 60 kHz -> 15.9 kHz and 80 kHz -> 8.2 kHz.
    const Case cases[] = {{3000, 1410}, {4000, 410}, {2410, 2000}, {6000, 1590}, {8000, 820}};
    for (const Case& c : cases) {
        if (c.upBin * 2 >= window * rate) continue;
        const std::vector<double> out = RunUpRateTone(factor, c.upBin, window, 4096);
        EXPECT_LT(Db(std::abs(Bin(out, c.aliasBin))), -100.0) << "tone at bin " << c.upBin;
    }
}

INSTANTIATE_TEST_SUITE_P(Factors, OverSamplerFrequency, ::testing::Values(1, 2),
                         [](const auto& info) { return std::to_string(1 << info.param) + "x"; });
