/*
 * Designs one second-order all-pass section: numerator and denominator mirror each other, all
 * divided by a0 = 1 + alpha, so b2 is exactly one.
 */
#include "DspOld/BiquadAllPass.h"

#include <cmath>

namespace DspOld {

BiquadStage BiquadAp::Setup(double normalizedFrequency, double q) {
    const double w0 = 2.0 * M_PI * normalizedFrequency;
    const double alpha = std::sin(w0) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    BiquadStage s;
    s.b0 = (1.0 - alpha) / a0;
    s.b1 = -2.0 * std::cos(w0) / a0;
    s.b2 = 1.0;
    s.a1 = s.b1;
    s.a2 = s.b0;
    return s;
}

}  // namespace DspOld
