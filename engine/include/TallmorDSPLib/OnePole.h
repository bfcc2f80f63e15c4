#pragma once

namespace TallmorDSPLib {

// First-order recursive filter: y = a0 x + a1 x1 + b1 y1.
struct OnePole {
    double y1 = 0, x1 = 0;
    double a0 = 0, a1 = 0, b1 = 0;

    // 1e-23 keeps the recursion's state out of the subnormal range as the signal decays.
    double Step(double x) {
        x += 1e-23;
        const double y = a0 * x + a1 * x1 + b1 * y1;
        x1 = x;
        y1 = y;
        return y;
    }

    void ClearHistory() { x1 = y1 = 0.0; }

    // Designs write the coefficients only; the history stays.
    void DesignHighPass(double cutoffHz, int sampleRate);
    void DesignLowPass(double cutoffHz, int sampleRate);
};

// The pole of a one-pole design; the ratio is formed in single precision.
double OnePolePole(double cutoffHz, int sampleRate);

}  // namespace TallmorDSPLib
