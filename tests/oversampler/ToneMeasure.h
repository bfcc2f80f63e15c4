#pragma once

#include <complex>
#include <vector>

#include "OverSampler.h"

// Steady-state measurements of an OverSampler with coherent tones: every frequency is a whole
// number of cycles in the analysis window, so a single DFT bin reads a tone without leakage.
namespace tonemeasure {

constexpr double kHostRate = 44100.0;

// DFT bin `bin` of x (window length x.size()), scaled so that a unit sine reads magnitude 1.
std::complex<double> Bin(const std::vector<double>& x, long bin);

// A unit sine at `bin` cycles per `window` host frames goes through up-sampling, a function
// that passes the up-sampled input through, and down-sampling. Returns the DFT bins of the
// up-sampled input (window * rate samples) and of the host-rate output (window samples),
// both taken after `settle` host frames.
struct ThroughResult {
    std::vector<double> input;  // the host-rate input window
    std::vector<double> upsampled;
    std::vector<double> output;
};
ThroughResult RunTone(int factor, long bin, long window, long settle);

// The function ignores its inputs and writes a unit sine at `upBin` cycles per window * rate
// samples; returns the host-rate output window after settle frames.
std::vector<double> RunUpRateTone(int factor, long upBin, long window, long settle);

struct Figures {
    double imageRejectionDb;  // worst image of a 0..20 kHz tone, below the tone
    double aliasRejectionDb;  // worst alias landing on 0..20 kHz, below the up-rate tone
    double passbandDeviationDb;  // largest level error of up+down over 20 Hz..20 kHz
    double groupDelay1k;         // host samples, up+down at 1 kHz
};
Figures Measure(int factor);

}  // namespace tonemeasure
