#include "HalfBandStage.h"

#include <cmath>

namespace halfband {

namespace {
// Runs x through the sections first, first + 2, ... of one branch:
// y[n] = a * (x[n] - y[n-1]) + x[n-1], the first-order all-pass in the branch's own rate.
inline double RunBranch(double x, int first, const Design& d, double* xh, double* yh) {
    for (int i = first; i < d.numCoefs; i += 2) {
        const double y = d.coefs[i] * (x - yh[i]) + xh[i];
        xh[i] = x;
        yh[i] = y;
        x = y;
    }
    return x;
}

// In silence a first-order all-pass does not decay to zero: once its history reaches the
// smallest subnormals, rounding turns a * y into y and the section rings at that level for ever,
// which is slow on processors that handle subnormals in microcode. Histories far below any
// audible level are cleared once per block instead.
constexpr double kTiny = 1e-200;
inline void FlushTiny(double* h, int n) {
    for (int i = 0; i < n; ++i)
        if (std::abs(h[i]) < kTiny) h[i] = 0.0;
}
}  // namespace

void Upsampler2x::SetDesign(const Design& newDesign) {
    design = newDesign;
    Clear();
}

void Upsampler2x::Clear() {
    xHist.fill(0.0);
    yHist.fill(0.0);
}

void Upsampler2x::Process(const double* in, double* out, int n) {
    double* xh = xHist.data();
    double* yh = yHist.data();
    for (int s = 0; s < n; ++s) {
        const double x = in[s];
        out[2 * s] = RunBranch(x, 0, design, xh, yh);
        out[2 * s + 1] = RunBranch(x, 1, design, xh, yh);
    }
    FlushTiny(xh, design.numCoefs);
    FlushTiny(yh, design.numCoefs);
}

void Downsampler2x::SetDesign(const Design& newDesign) {
    design = newDesign;
    Clear();
}

void Downsampler2x::Clear() {
    xHist.fill(0.0);
    yHist.fill(0.0);
    heldOdd = 0.0;
}

void Downsampler2x::Process(const double* in, double* out, int n) {
    double* xh = xHist.data();
    double* yh = yHist.data();
    for (int s = 0; s < n; ++s) {
        const double even = in[2 * s];
        const double odd = in[2 * s + 1];
        const double a = RunBranch(even, 0, design, xh, yh);
        const double b = RunBranch(heldOdd, 1, design, xh, yh);
        heldOdd = odd;
        out[s] = 0.5 * (a + b);
    }
    FlushTiny(xh, design.numCoefs);
    FlushTiny(yh, design.numCoefs);
    FlushTiny(&heldOdd, 1);
}

}  // namespace halfband
