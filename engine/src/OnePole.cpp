/*
 * Designs first-order filters from one pole p = e^(-2π fc / fs): the low-pass gives y = (1 - p) x
 * + p y1, and the high-pass scales x - x1 by (1 + p) / 2 and adds p y1.
 */
#include "TallmorDSPLib/OnePole.h"

#include <cmath>

namespace TallmorDSPLib {

double OnePolePole(double cutoffHz, int sampleRate) {
    // The ratio is formed in single precision, so p carries float rounding; a cutoff of 0 gives p
    // = 1.
    const float ratio = static_cast<float>(cutoffHz) / static_cast<float>(sampleRate);
    return std::pow(2.718281828459045, -6.283185307179586 * ratio);
}

void OnePole::DesignHighPass(double cutoffHz, int sampleRate) {
    const double p = OnePolePole(cutoffHz, sampleRate);
    a0 = (1.0 + p) * 0.5;
    a1 = (1.0 + p) * -0.5;
    b1 = p;
}

void OnePole::DesignLowPass(double cutoffHz, int sampleRate) {
    const double p = OnePolePole(cutoffHz, sampleRate);
    a0 = 1.0 - p;
    a1 = 0.0;
    b1 = p;
}

}  // namespace TallmorDSPLib
