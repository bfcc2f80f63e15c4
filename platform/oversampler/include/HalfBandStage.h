#pragma once

#include <array>

#include "HalfBandDesign.h"

namespace halfband {

// One channel of two-times interpolation: every input sample yields two output samples, the even
// one from branch A0 and the odd one from branch A1, both running at the input rate.
class Upsampler2x {
public:
    // Takes the coefficients and clears the history.
    void SetDesign(const Design& newDesign);
    void Clear();
    // Reads n samples from in, writes 2 * n samples to out; in and out must not overlap.
    void Process(const double* in, double* out, int n);

private:
    Design design;
    std::array<double, kMaxCoefs> xHist{};
    std::array<double, kMaxCoefs> yHist{};
};

// One channel of two-times decimation: every two input samples yield one output sample; the even
// input sample feeds A0, the odd sample before it feeds A1.
class Downsampler2x {
public:
    void SetDesign(const Design& newDesign);
    void Clear();
    // Reads 2 * n samples from in, writes n samples to out; out may be in itself.
    void Process(const double* in, double* out, int n);

private:
    Design design;
    std::array<double, kMaxCoefs> xHist{};
    std::array<double, kMaxCoefs> yHist{};
    double heldOdd = 0.0;
};

}  // namespace halfband
