#pragma once

namespace DspOld {

// Coefficients of one second-order section, normalised so that a0 = 1:
// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
struct BiquadStage {
    double b0 = 1, b1 = 0, b2 = 0;
    double a1 = 0, a2 = 0;
};

// Direct Form II history of one section.
struct DirectFormIIState {
    double v1 = 0, v2 = 0;

    double Process(double x, const BiquadStage& s) {
        const double w = x - s.a1 * v1 - s.a2 * v2;
        const double y = s.b0 * w + s.b1 * v1 + s.b2 * v2;
        v2 = v1;
        v1 = w;
        return y;
    }
};

}  // namespace DspOld
