#include "HalfBandStage.h"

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
}

}  // namespace halfband
