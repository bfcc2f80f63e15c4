#include "DspOld/Butterworth.h"

#include <cmath>

namespace DspOld {

using Complex = std::complex<double>;

Layout Butter::Design(const Spec& filterSpec) {
    Layout analog;
    analog.count = filterSpec.order;
    // Left-half-plane poles on the unit circle; a real pole at -1 for odd orders.
    for (int k = 0; k < filterSpec.order; ++k) {
        const double theta = M_PI * (2.0 * k + 1.0 + filterSpec.order) / (2.0 * filterSpec.order);
        analog.poles[k] = std::polar(1.0, theta);
    }
    analog.normalW = 0.0;
    return analog;
}

Layout LowPass::Transform(const Spec& filterSpec, const Layout& analog) {
    // Pre-warp so that the analog cutoff of 1 rad/s lands exactly on the digital cutoff.
    const double warped = std::tan(M_PI * filterSpec.cutoffFrequency / filterSpec.sampleRate);
    Layout digital;
    digital.count = analog.count;
    for (int k = 0; k < analog.count; ++k) {
        const Complex s = analog.poles[k] * warped;
        digital.poles[k] = (1.0 + s) / (1.0 - s);
        digital.zeros[k] = Complex(-1.0, 0.0);  // every zero at infinity maps to Nyquist
    }
    digital.numZeros = analog.count;
    digital.normalW = 0.0;
    return digital;
}

namespace {

BiquadStage StageFrom(Complex p1, Complex p2, Complex z1, Complex z2) {
    BiquadStage s;
    s.b0 = 1.0;
    s.b1 = -(z1 + z2).real();
    s.b2 = (z1 * z2).real();
    s.a1 = -(p1 + p2).real();
    s.a2 = (p1 * p2).real();
    return s;
}

Complex Response(const BiquadStage& s, double w) {
    const Complex z1 = std::polar(1.0, -w);
    const Complex z2 = z1 * z1;
    return (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2);
}

}  // namespace

int Layout::Realize(BiquadStage* stages, int maxStages) const {
    int n = 0;
    std::array<bool, kMaxOrder> used{};
    for (int k = 0; k < count && n < maxStages; ++k) {
        if (used[k]) continue;
        used[k] = true;
        const Complex p = poles[k];
        const Complex z = k < numZeros ? zeros[k] : Complex(0.0, 0.0);
        if (std::abs(p.imag()) < 1e-12) {
            // A real pole: find a second real pole to pair with, else a first-order section.
            int mate = -1;
            for (int j = k + 1; j < count; ++j)
                if (!used[j] && std::abs(poles[j].imag()) < 1e-12) { mate = j; break; }
            if (mate >= 0) {
                used[mate] = true;
                const Complex z2 = mate < numZeros ? zeros[mate] : Complex(0.0, 0.0);
                stages[n++] = StageFrom(p, poles[mate], z, z2);
            } else {
                BiquadStage s;
                s.b0 = 1.0;
                s.b1 = -z.real();
                s.a1 = -p.real();
                stages[n++] = s;
            }
            continue;
        }
        // A complex pole: its conjugate completes the section.
        int mate = -1;
        double best = 1e300;
        for (int j = k + 1; j < count; ++j) {
            if (used[j]) continue;
            const double d = std::abs(poles[j] - std::conj(p));
            if (d < best) { best = d; mate = j; }
        }
        if (mate >= 0) used[mate] = true;
        const Complex z2 = (mate >= 0 && mate < numZeros) ? zeros[mate] : std::conj(z);
        stages[n++] = StageFrom(p, std::conj(p), z, z2);
    }
    // Unity gain at normalW, spread as one factor on the first section.
    double gain = 1.0;
    for (int i = 0; i < n; ++i) gain *= std::abs(Response(stages[i], normalW));
    if (n > 0 && gain > 0.0 && std::isfinite(gain)) {
        const double scale = 1.0 / gain;
        stages[0].b0 *= scale;
        stages[0].b1 *= scale;
        stages[0].b2 *= scale;
    }
    return n;
}

}  // namespace DspOld
