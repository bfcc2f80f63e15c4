#pragma once

#include "DspOld/CascadeFilter.h"

namespace DspOld {

// The audio-EQ-cookbook all-pass: H(z) = (c + d z^-1 + z^-2) / (1 + d z^-1 + c z^-2).
struct BiquadAp {
    // normalizedFrequency is f / fs.
    static BiquadStage Setup(double normalizedFrequency, double q);
};

template <int Channels>
class BiquadAllPass;

template <>
class BiquadAllPass<1> : public CascadeFilter<1> {
public:
    void Setup(double normalizedFrequency, double q) {
        const BiquadStage stage = BiquadAp::Setup(normalizedFrequency, q);
        SetStages(&stage, 1);
    }
};

}  // namespace DspOld
