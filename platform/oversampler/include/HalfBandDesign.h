#pragma once

#include <array>
#include <complex>

namespace halfband {

constexpr int kMaxCoefs = 12;

// All-pass coefficients of a polyphase IIR half-band low-pass
//   H(z) = 0.5 * (A0(z^2) + z^-1 * A1(z^2)),
// each branch a chain of first-order sections (a + z^-2) / (1 + a * z^-2). Coefficients are
// ascending; even indices belong to A0, odd ones to A1.
struct Design {
    int numCoefs = 0;
    std::array<double, kMaxCoefs> coefs{};
};

// Elliptic (equiripple) half-band of order 2 * numCoefs + 1. transitionBand is the width of the
// transition band relative to the sample rate: the passband ends at 0.25 - transitionBand / 2,
// the stopband starts at 0.25 + transitionBand / 2. numCoefs is clamped to 1..kMaxCoefs and
// transitionBand to a usable open interval inside 0..0.5.
Design DesignElliptic(int numCoefs, double transitionBand);

// Frequency response of the filter at frequency f relative to its sample rate.
std::complex<double> Response(const Design& design, double f);

}  // namespace halfband
