#pragma once

// The engine's per-block work, written once over a vector type and built once per instruction
// set (ProcessLines*.cpp). Each operation is the reference engine's, in the same order, so that
// the results are the same bits: keep floating-point contraction off for these files.

#include <cmath>
#include <cstdint>

#include "../KernelState.h"
#include "Sse2Ops.h"

namespace TallmorDSPLib {
namespace {

constexpr int kLanes = 16;  // lines, the stride of the per-line arrays
constexpr double kAntiDenormal = 1e-23;

// floor without a library call: exact for every double.
inline double Floor(double x) {
    if (!(std::fabs(x) < 4503599627370496.0)) return x;  // whole already (2^52 and up), or not finite
    const double t = static_cast<double>(static_cast<long long>(x));
    if (t == x) return x;  // keeps -0.0
    return t > x ? t - 1.0 : t;
}

inline double Quantise(double x, const KernelState& k) {
    if (std::fabs(x) < k.quantDeadZone) x = 0.0;
    return Floor(x * k.quantStep) / k.quantStep;
}

inline double OnePoleStep(KernelOnePole& f, double x) {
    x += kAntiDenormal;
    const double y = f.a0 * x + f.a1 * f.x1 + f.b1 * f.y1;
    f.x1 = x;
    f.y1 = y;
    return y;
}

// The converter low-pass: biquad sections in Direct Form II.
inline double Resample(const KernelState& k, double x) {
    for (int s = 0; s < k.resampleStages; ++s) {
        const KernelBiquad& c = k.resampleCoefs[s];
        double* v = k.resampleHistory + 2 * s;
        const double w = x - c.a1 * v[0] - c.a2 * v[1];
        x = c.b0 * w + c.b1 * v[0] + c.b2 * v[1];
        v[1] = v[0];
        v[0] = w;
    }
    return x;
}

// Write then read of the predelay line: a ring of predelayLength samples read through a
// first-order all-pass fractional delay.
inline double Predelay(KernelState& k, double v) {
    const int length = k.predelayLength;
    int& w = *k.predelayWritePos;
    k.predelay[w] = v;
    w = w < length - 1 ? w + 1 : 0;
    const double d = k.predelaySamples;
    const int kk = static_cast<int>(Floor(d));
    int i = w - kk;
    if (i < 0) i += length;
    const int iPrev = i > 0 ? i - 1 : length - 1;
    const double eta = kk - d + 1.0;
    const double* b = k.predelay;
    const double y = eta == 1.0 ? b[i] : b[i] * eta + b[iPrev] - eta * *k.predelayInterp;
    *k.predelayInterp = y;
    return y;
}

// One group of V::W lines from line `first` on, one sample: modulator, jitter, write, read,
// feedback filters and all-passes; leaves each line's output in lineOut.
template <class V>
inline void LineGroup(KernelState& k, int first, double feedback, double x) {
    using D = typename V::D;
    using I = typename V::I;
    const D one = V::Set(1.0), zero = V::Set(0.0);

    D rate = V::Load(k.lfoRate + first);
    D phase = V::Add(V::Load(k.lfoPhase + first), rate);
    const auto over = V::Gt(phase, one);
    const auto under = V::Lt(phase, zero);
    phase = V::Select(over, one, V::Select(under, zero, phase));
    rate = V::Select(V::Or(over, under), V::Neg(rate), rate);
    V::Store(k.lfoPhase + first, phase);
    V::Store(k.lfoRate + first, rate);

    const auto state = V::XorShift(V::LoadU(k.randomState + first));
    V::StoreU(k.randomState + first, state);
    const D jitter = V::Div(V::Draw(state), V::Set(100000.0));
    const D delayValue = V::Add(V::Mul(V::Add(jitter, phase), V::Load(k.depth + first)), V::Load(k.base + first));
    const D delay = V::Mul(V::Set(k.lengthScale), delayValue);

    D u = V::Add(V::Sub(V::Set(feedback), V::Load(k.lineOut + first)), V::Set(x));
    u = V::Max(V::Min(u, one), V::Set(-1.0));
    const I mask = V::SetI(k.ringMask);
    const I offset = V::LoadI(k.lineOffset + first);
    I w = V::LoadI(k.writePos + first);
    V::Scatter(k.rings, V::AddI(offset, w), u);
    w = V::AndI(V::AddI(w, V::SetI(1)), mask);
    V::StoreI(k.writePos + first, w);

    const I whole = V::Trunc(delay);  // delays are positive: truncation is floor
    const I i = V::AndI(V::SubI(w, whole), mask);
    const I iPrev = V::AndI(V::SubI(i, V::SetI(1)), mask);
    const D newer = V::Gather(k.rings, V::AddI(offset, i));
    const D older = V::Gather(k.rings, V::AddI(offset, iPrev));
    const D eta = V::Add(V::Sub(V::ToDouble(whole), delay), one);
    const D interp = V::Load(k.interpState + first);
    D y = V::Select(V::Eq(eta, one), newer, V::Sub(V::Add(V::Mul(newer, eta), older), V::Mul(eta, interp)));
    V::Store(k.interpState + first, y);

    const D tiny = V::Set(kAntiDenormal);
    {
        const KernelOnePole& f = k.fbkHighPass;
        const D in = V::Add(y, tiny);
        y = V::Add(V::Add(V::Mul(V::Set(f.a0), in), V::Mul(V::Set(f.a1), V::Load(k.hpX1 + first))),
                   V::Mul(V::Set(f.b1), V::Load(k.hpY1 + first)));
        V::Store(k.hpX1 + first, in);
        V::Store(k.hpY1 + first, y);
    }
    {
        const KernelOnePole& f = k.fbkLowPass;
        const D in = V::Add(y, tiny);
        y = V::Add(V::Add(V::Mul(V::Set(f.a0), in), V::Mul(V::Set(f.a1), V::Load(k.lpX1 + first))),
                   V::Mul(V::Set(f.b1), V::Load(k.lpY1 + first)));
        V::Store(k.lpX1 + first, in);
        V::Store(k.lpY1 + first, y);
    }

    // The all-pass sections: b2 = 1, a1 = b1 = d and a2 = b0 = c, so a1 v1 serves twice and
    // b2 v2 is v2, with the same bits as the general Direct Form II section.
    for (int s = 0; s < k.activeAllPasses; ++s) {
        double* v1p = k.apV1 + s * kLanes + first;
        double* v2p = k.apV2 + s * kLanes + first;
        const D c = V::Set(k.apC[s]), d = V::Set(k.apD[s]);
        const D v1 = V::Load(v1p), v2 = V::Load(v2p);
        const D p = V::Mul(d, v1);
        const D w0 = V::Sub(V::Sub(y, p), V::Mul(c, v2));
        y = V::Add(V::Add(V::Mul(c, w0), p), v2);
        V::Store(v2p, v1);
        V::Store(v1p, w0);
    }
    V::Store(k.lineOut + first, y);
}

// The per-line state of one line, kept aside while a group runs over a line it must not touch.
struct LaneStash {
    double lineOut, lfoPhase, lfoRate, interpState, hpX1, hpY1, lpX1, lpY1;
    double apV1[10], apV2[10];
    double ringSample;
    std::int32_t writePos;
    std::uint64_t randomState;

    void Save(const KernelState& k, int line) {
        lineOut = k.lineOut[line], lfoPhase = k.lfoPhase[line], lfoRate = k.lfoRate[line];
        interpState = k.interpState[line];
        hpX1 = k.hpX1[line], hpY1 = k.hpY1[line], lpX1 = k.lpX1[line], lpY1 = k.lpY1[line];
        for (int s = 0; s < k.activeAllPasses; ++s) {
            apV1[s] = k.apV1[s * kLanes + line];
            apV2[s] = k.apV2[s * kLanes + line];
        }
        writePos = k.writePos[line];
        ringSample = k.rings[k.lineOffset[line] + writePos];
        randomState = k.randomState[line];
    }
    void Restore(KernelState& k, int line) const {
        k.lineOut[line] = lineOut, k.lfoPhase[line] = lfoPhase, k.lfoRate[line] = lfoRate;
        k.interpState[line] = interpState;
        k.hpX1[line] = hpX1, k.hpY1[line] = hpY1, k.lpX1[line] = lpX1, k.lpY1[line] = lpY1;
        for (int s = 0; s < k.activeAllPasses; ++s) {
            k.apV1[s * kLanes + line] = apV1[s];
            k.apV2[s * kLanes + line] = apV2[s];
        }
        k.writePos[line] = writePos;
        k.rings[k.lineOffset[line] + writePos] = ringSample;
        k.randomState[line] = randomState;
    }
};

// The active lines: wide groups, then half-wide ones, then one two-line group whose second line
// is inactive (odd line counts), which is kept as it was.
template <class V, class Half>
inline void AllLines(KernelState& k, double feedback, double x) {
    const int n = k.lines;
    int i = 0;
    for (; i + V::W <= n; i += V::W) LineGroup<V>(k, i, feedback, x);
    for (; i + Half::W <= n; i += Half::W) LineGroup<Half>(k, i, feedback, x);
    for (; i + Sse2Ops::W <= n; i += Sse2Ops::W) LineGroup<Sse2Ops>(k, i, feedback, x);
    if (i < n) {
        LaneStash stash{};
        stash.Save(k, i + 1);
        LineGroup<Sse2Ops>(k, i, feedback, x);
        stash.Restore(k, i + 1);
    }
}

template <class V, class Half>
void ProcessLines(KernelState& k, double** io, int numFrames) {
    const int chans = k.chans;
    const int n = k.lines;
    for (int t = 0; t < numFrames; ++t) {
        double frame[2];
        for (int c = 0; c < chans; ++c) {
            const double in = io[c][t];
            // One NaN or infinity from a host would otherwise poison every filter for good.
            frame[c] = std::isfinite(in) ? in : 0.0;
        }
        double m = 0.0;
        for (int c = 0; c < chans; ++c) m += frame[c];
        m /= chans;
        m = Resample(k, m);
        const double q = Quantise(m, k);
        const double h = OnePoleStep(*k.inHighPass, q);
        const double l = OnePoleStep(*k.inLowPass, h);
        const double x = Predelay(k, l - 1e-6);

        double sum = 0.0;
        for (int i = 0; i < n; ++i) {
            k.lineOut[i] = k.lineOut[i] * k.gain;
            sum = sum + k.lineOut[i];
        }
        const double feedback = sum * k.twoOverN * k.diffusion;
        AllLines<V, Half>(k, feedback, x);

        int c = 0;
        for (int i = 0; i < n; ++i) {
            if (c >= chans) c = 0;
            frame[c] = frame[c] + k.lineOut[i];
            c = c + 1;
        }
        for (int ch = 0; ch < chans; ++ch) io[ch][t] = Quantise(frame[ch] / k.divisor, k);
    }
}

}  // namespace
}  // namespace TallmorDSPLib
