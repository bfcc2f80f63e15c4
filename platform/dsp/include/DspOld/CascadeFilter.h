#pragma once

#include <array>

#include "DspOld/Biquad.h"

namespace DspOld {

// A chain of biquad sections run in Direct Form II, one channel, at most MaxStages sections.
// Designs replace the coefficients only; the history survives a new design.
template <int MaxStages>
class CascadeFilter {
public:
    int GetNumStages() const { return numStages; }
    const BiquadStage& GetStage(int i) const { return stages[i]; }

    void SetStages(const BiquadStage* newStages, int count) {
        for (int i = 0; i < count; ++i) stages[i] = newStages[i];
        numStages = count;
    }

    void Reset() { states = {}; }

    // Runs the filter in place over numSamples samples spaced skip + 1 apart.
    template <typename Sample>
    void ProcessII(int numSamples, Sample* dest, int skip) {
        for (int n = 0; n < numSamples; ++n, dest += skip + 1) {
            double x = static_cast<double>(*dest);
            for (int i = 0; i < numStages; ++i) x = states[i].Process(x, stages[i]);
            *dest = static_cast<Sample>(x);
        }
    }

private:
    std::array<BiquadStage, MaxStages> stages{};
    std::array<DirectFormIIState, MaxStages> states{};
    int numStages = 0;
};

}  // namespace DspOld
