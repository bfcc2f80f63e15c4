/*
 * Checks the DspOld filters against closed-form responses. GainAt evaluates the product of every
 * biquad stage's transfer function on the unit circle. The Butterworth tests compare it with the
 * bilinear Butterworth magnitude, then check that redesign keeps filter state and that strided
 * in-place processing works. The all-pass test compares coefficients with the cookbook formulas
 * and checks unit magnitude.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "DspOld/BiquadAllPass.h"
#include "DspOld/Butterworth.h"

namespace {

// The transfer function is H = (b0 + b1 z⁻¹ + b2 z⁻²) / (1 + a1 z⁻¹ + a2 z⁻²) with a0 taken as 1,
// and z⁻¹ = e^(−j2πf). The frequency f is in cycles per sample, so 0.5 is Nyquist.
template <typename Filter>
double GainAt(const Filter& f, double normalizedFrequency) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * normalizedFrequency);
    std::complex<double> h = 1.0;
    for (int i = 0; i < f.GetNumStages(); ++i) {
        const auto& s = f.GetStage(i);
        h *= (s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (1.0 + s.a1 * z1 + s.a2 * z1 * z1);
    }
    return std::abs(h);
}

double Db(double g) { return 20.0 * std::log10(g); }

TEST(Butterworth, OrderFourLowPassShape) {
    struct Case { double cutoff; };
    for (const Case c : {Case{0.125}, Case{0.25}, Case{0.01}, Case{0.45}}) {
        DspOld::ButterLowPass<4, 1> f;
        DspOld::Spec filterSpec;
        filterSpec.order = 4;
        // A sample rate of 1 makes the cutoff a normalized frequency, directly comparable with
        // GainAt's argument.
        filterSpec.sampleRate = 1.0;
        filterSpec.cutoffFrequency = c.cutoff;
        f.Setup(filterSpec);
        // Order 4 is built from two second-order stages.
        EXPECT_EQ(f.GetNumStages(), 2);
        EXPECT_NEAR(GainAt(f, 0.0), 1.0, 1e-12) << c.cutoff;
        // −3.0103 dB is 20·log10(1/√2), half power exactly at the cutoff.
        EXPECT_NEAR(Db(GainAt(f, c.cutoff)), -3.0103, 1e-3) << c.cutoff;
        // Maximally flat: well inside the passband the loss is tiny.
        EXPECT_GT(Db(GainAt(f, c.cutoff / 4)), -0.001) << c.cutoff;
        // The bilinear Butterworth magnitude everywhere: 1 / sqrt(1 + (tan(pi f) / tan(pi fc))^8).
        for (double nf : {0.3 * c.cutoff, 0.9 * c.cutoff, 1.5 * c.cutoff, 0.49}) {
            // Points past Nyquist are skipped: 1.5 × 0.45 = 0.675.
            if (nf >= 0.5) continue;
            const double ratio = std::tan(M_PI * nf) / std::tan(M_PI * c.cutoff);
            EXPECT_NEAR(GainAt(f, nf), 1.0 / std::sqrt(1.0 + std::pow(ratio, 8)), 1e-9) << c.cutoff << " at " << nf;
        }
    }
}

TEST(Butterworth, RedesignKeepsHistoryAndProcessesInPlace) {
    DspOld::ButterLowPass<4, 1> f;
    DspOld::Spec filterSpec{4, 1.0, 0.1};
    f.Setup(filterSpec);
    double x = 1.0;
    f.ProcessII(1, &x, 0);
    double first = x;
    // Only surviving history can make a zero input produce a non-zero output on the next sample.
    f.Setup(filterSpec);  // same design again: the history must carry on
    double y = 0.0;
    f.ProcessII(1, &y, 0);
    EXPECT_NE(y, 0.0);
    EXPECT_GT(first, 0.0);

    // A step settles at 1 (unity DC gain) through ProcessII over a strided buffer.
    DspOld::ButterLowPass<4, 1> g;
    g.Setup(filterSpec);
    double buf[2000];
    for (double& v : buf) v = 1.0;
    // Skip 1 processes every other sample, buf[0], buf[2] … buf[1998], leaving the odd ones as
    // they were.
    g.ProcessII(1000, buf, 1);
    EXPECT_NEAR(buf[1998], 1.0, 1e-9);
    EXPECT_EQ(buf[1], 1.0);  // skipped samples are untouched
}

TEST(BiquadAllPass, CookbookCoefficientsAndUnitMagnitude) {
    const double f = 1090.0 / 44100.0, q = 0.7;
    const DspOld::BiquadStage s = DspOld::BiquadAp::Setup(f, q);
    // These are the cookbook all-pass terms; the numerator mirrors the denominator, which gives
    // unit magnitude at every frequency.
    const double w0 = 2 * M_PI * f, alpha = std::sin(w0) / (2 * q);
    EXPECT_DOUBLE_EQ(s.b0, (1 - alpha) / (1 + alpha));
    EXPECT_DOUBLE_EQ(s.b1, -2 * std::cos(w0) / (1 + alpha));
    EXPECT_DOUBLE_EQ(s.b2, 1.0);
    EXPECT_DOUBLE_EQ(s.a1, s.b1);
    EXPECT_DOUBLE_EQ(s.a2, s.b0);
    DspOld::BiquadAllPass<1> ap;
    ap.Setup(f, q);
    for (double nf : {0.0, 0.01, 0.1, 0.3, 0.49}) EXPECT_NEAR(GainAt(ap, nf), 1.0, 1e-12) << nf;
}

}  // namespace
