#pragma once

#include <array>
#include <complex>

#include "DspOld/CascadeFilter.h"

namespace DspOld {

struct Spec {
    int order = 0;
    double sampleRate = 1.0;
    double cutoffFrequency = 0.0;
};

// Poles and zeros of a filter, in the s-plane (analog prototype) or the z-plane (digital), with the
// frequency at which the realised filter is normalised to unity gain. Fixed capacity, so that a
// design never allocates.
struct Layout {
    static constexpr int kMaxOrder = 8;
    using Roots = std::array<std::complex<double>, kMaxOrder>;

    int count = 0;      // poles; the zeros count the same (infinite zeros are not stored)
    int numZeros = 0;   // finite zeros
    Roots poles{};
    Roots zeros{};
    double normalW = 0.0;  // radians per sample where the gain is made 1

    // Pairs conjugate poles into biquad sections scaled to unity gain at normalW;
    // returns the number of sections written.
    int Realize(BiquadStage* stages, int maxStages) const;
};

struct Butter {
    // The analog Butterworth prototype of the given order, cutoff 1 rad/s, zeros at infinity.
    static Layout Design(const Spec& filterSpec);
};

struct LowPass {
    // Bilinear transform of an analog low-pass prototype, pre-warped to the given cutoff.
    static Layout Transform(const Spec& filterSpec, const Layout& analog);
};

template <typename DesignT, typename TransformT, int MaxOrder, int Channels>
class PoleFilterSpace : public CascadeFilter<(MaxOrder + 1) / 2> {
    static_assert(Channels == 1, "one channel only");
    static_assert(MaxOrder <= Layout::kMaxOrder, "order too high");

public:
    void Setup(const Spec& filterSpec) {
        std::array<BiquadStage, (MaxOrder + 1) / 2> stages{};
        const int n = TransformT::Transform(filterSpec, DesignT::Design(filterSpec)).Realize(stages.data(), int(stages.size()));
        this->SetStages(stages.data(), n);
    }
};

template <int MaxOrder, int Channels>
class ButterLowPass : public PoleFilterSpace<Butter, LowPass, MaxOrder, Channels> {};

}  // namespace DspOld
