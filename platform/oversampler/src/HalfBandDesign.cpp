#include "HalfBandDesign.h"

#include <algorithm>
#include <cmath>

namespace halfband {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr int kThetaTerms = 16;  // the nome stays below 0.62, so q^(m*m) is negligible long before
}  // namespace

// The analog prototype is an odd-order elliptic low-pass whose passband and stopband edges are
// reciprocal (the bilinear images of edges mirrored around a quarter of the sample rate). Its
// poles then lie on the unit circle, and the bilinear transform puts them on the imaginary axis
// of the z-plane: z = +-j * sqrt(a). Each such pole pair is one first-order all-pass in z^-2
// with coefficient a = (1 - sigma) / (1 + sigma), sigma being the pole's distance from the
// imaginary axis of the s-plane. The pole positions come from the Jacobi elliptic function sn,
// evaluated through the theta series of the modulus' nome.
Design DesignElliptic(int numCoefs, double transitionBand) {
    Design d;
    d.numCoefs = std::clamp(numCoefs, 1, kMaxCoefs);
    const double tb = std::clamp(transitionBand, 1e-6, 0.5 - 1e-6);
    const int order = 2 * d.numCoefs + 1;

    // Selectivity: passband edge over stopband edge of the prewarped prototype.
    const double k = std::pow(std::tan((1.0 - 2.0 * tb) * kPi / 4.0), 2.0);
    const double kComplementRoot = std::pow(1.0 - k * k, 0.25);
    const double e = 0.5 * (1.0 - kComplementRoot) / (1.0 + kComplementRoot);
    const double q = e + 2.0 * std::pow(e, 5) + 15.0 * std::pow(e, 9) + 150.0 * std::pow(e, 13);

    for (int i = 1; i <= d.numCoefs; ++i) {
        const double u = kPi * i / order;
        double num = 0.0;  // theta_1 / (2 q^1/4)
        double den = 0.5;  // theta_4 / 2
        for (int m = 0; m < kThetaTerms; ++m) {
            const double sign = (m % 2 == 0) ? 1.0 : -1.0;
            num += sign * std::pow(q, m * (m + 1.0)) * std::sin((2.0 * m + 1.0) * u);
            if (m > 0) den += sign * std::pow(q, double(m) * m) * std::cos(2.0 * m * u);
        }
        const double w = std::pow(q, 0.25) * num / den;  // sqrt(k) * sn(...)
        const double w2 = w * w;
        const double sigma = std::sqrt((1.0 - w2 * k) * (1.0 - w2 / k)) / (1.0 + w2);
        d.coefs[i - 1] = (1.0 - sigma) / (1.0 + sigma);
    }
    std::sort(d.coefs.begin(), d.coefs.begin() + d.numCoefs);
    return d;
}

std::complex<double> Response(const Design& design, double f) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * f);
    const std::complex<double> z2 = z1 * z1;
    std::complex<double> branch[2] = {1.0, 1.0};
    for (int i = 0; i < design.numCoefs; ++i) {
        const double a = design.coefs[i];
        branch[i % 2] *= (a + z2) / (1.0 + a * z2);
    }
    return 0.5 * (branch[0] + z1 * branch[1]);
}

}  // namespace halfband
