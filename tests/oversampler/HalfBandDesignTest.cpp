/*
 * Tests halfband::DesignElliptic through its frequency response. For each case, every coefficient
 * must lie strictly between 0 and 1, and the whole stopband must reach the given depth. The depth
 * must also equal the depth at the stopband edge within 0.01 dB, and the gain at DC must be one. A
 * second test checks that out-of-range section counts are clamped and that an out-of-range
 * transition still gives finite coefficients.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "HalfBandDesign.h"

namespace {
// Attenuation in dB of the response magnitude, where f is a fraction of the sample rate: unit gain
// gives 0 dB.
double AttenuationDb(const halfband::Design& d, double f) {
    return -20.0 * std::log10(std::abs(halfband::Response(d, f)));
}
}  // namespace

// An elliptic half-band is equiripple: its stopband is at least as deep everywhere as at the
// stopband edge, and that depth grows with the number of sections.
TEST(HalfBandDesign, StopbandIsEquirippleAndAsDeepAsDesigned) {
    struct Case { int coefs; double transition; double minDb; };
    const Case cases[] = {
        {11, 0.0464853, 142.0}, {8, 0.0464853, 104.0}, {4, 0.2267574, 108.5},
        {6, 0.0464853, 78.0},   {1, 0.3, 41.0},        {12, 0.01, 104.0},
    };
    for (const Case& c : cases) {
        const halfband::Design d = halfband::DesignElliptic(c.coefs, c.transition);
        ASSERT_EQ(d.numCoefs, c.coefs);
        for (int i = 0; i < d.numCoefs; ++i) {
            EXPECT_GT(d.coefs[i], 0.0);
            EXPECT_LT(d.coefs[i], 1.0);
        }
        // The stopband edge sits half the transition width above a quarter of the rate: a
        // transition of 0.0464853 puts it at 0.27324265.
        const double edge = 0.25 + c.transition / 2.0;
        const double atEdge = AttenuationDb(d, edge);
        double worst = 1e9;
        // Samples 2001 points from the edge to 0.5 inclusive, keeping the shallowest depth.
        for (int i = 0; i <= 2000; ++i)
            worst = std::min(worst, AttenuationDb(d, edge + (0.5 - edge) * i / 2000.0));
        EXPECT_GE(worst, c.minDb) << c.coefs << " sections";
        EXPECT_NEAR(worst, atEdge, 0.01) << c.coefs << " sections";
        EXPECT_NEAR(std::abs(halfband::Response(d, 0.0)), 1.0, 1e-12);
    }
}

TEST(HalfBandDesign, ClampsItsArguments) {
    // A count of 0 is raised to 1 and 99 is lowered to kMaxCoefs.
    EXPECT_EQ(halfband::DesignElliptic(0, 0.1).numCoefs, 1);
    EXPECT_EQ(halfband::DesignElliptic(99, 0.1).numCoefs, halfband::kMaxCoefs);
    const halfband::Design d = halfband::DesignElliptic(3, 7.0);
    for (int i = 0; i < d.numCoefs; ++i) EXPECT_TRUE(std::isfinite(d.coefs[i]));
}
