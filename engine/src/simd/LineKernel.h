#pragma once

// The engine's per-block work, written once over a vector type and built once per instruction
// set (ProcessLines*.cpp). Each operation is the reference engine's, in the same order, so that
// the results are the same bits: keep floating-point contraction off for these files.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "../KernelState.h"
#include "Sse2Ops.h"

namespace TallmorDSPLib {
namespace {

// Everything is inlined into ProcessLines, whose state copy no store can reach.
#define BRENVALE_INLINE inline __attribute__((always_inline))

constexpr int kLanes = 16;  // lines, the stride of the per-line arrays
constexpr double kAntiDenormal = 1e-23;

BRENVALE_INLINE double Quantise(double x, const KernelState& k) {
    if (std::fabs(x) < k.quantDeadZone) x = 0.0;
    const double steps = std::floor(x * k.quantStep);
    // Dividing by a power of two is multiplying by its inverse, when that is a normal number.
    return k.quantInverseExact ? steps * k.quantInverse : steps / k.quantStep;
}

BRENVALE_INLINE double OnePoleStep(KernelOnePole& f, double x) {
    x += kAntiDenormal;
    const double y = f.a0 * x + f.a1 * f.x1 + f.b1 * f.y1;
    f.x1 = x;
    f.y1 = y;
    return y;
}

// The converter low-pass: biquad sections in Direct Form II.
BRENVALE_INLINE double Resample(const KernelState& k, double x) {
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
BRENVALE_INLINE double Predelay(KernelState& k, double v) {
    const int length = k.predelayLength;
    int& w = *k.predelayWritePos;
    k.predelay[w] = v;
    w = w < length - 1 ? w + 1 : 0;
    const double d = k.predelaySamples;
    const int kk = static_cast<int>(std::floor(d));
    int i = w - kk;
    if (i < 0) i += length;
    const int iPrev = i > 0 ? i - 1 : length - 1;
    const double eta = kk - d + 1.0;
    const double* b = k.predelay;
    const double y = eta == 1.0 ? b[i] : b[i] * eta + b[iPrev] - eta * *k.predelayInterp;
    *k.predelayInterp = y;
    return y;
}

// The lines run in stretches of frames. A line reads no sample younger than its shortest delay,
// so within a stretch shorter than that the reads need none of the stretch's writes: first every
// line's read, filters and all-passes for all frames of the stretch (frames overlap in the
// processor; the lines of a frame run side by side in vectors), then frame by frame the feedback
// sum, the writes and the output, in the reference's order.
constexpr int kMaxStretch = 32;

// A one-pole step on each line of a group: coefficients shared, histories per line.
template <class V>
BRENVALE_INLINE typename V::D OnePoleLanes(const KernelOnePole& f, typename V::D x, double* x1, double* y1) {
    using D = typename V::D;
    const D in = V::Add(x, V::Set(kAntiDenormal));
    const D y = V::Add(V::Add(V::Mul(V::Set(f.a0), in), V::Mul(V::Set(f.a1), V::Load(x1))), V::Mul(V::Set(f.b1), V::Load(y1)));
    V::Store(x1, in);
    V::Store(y1, y);
    return y;
}

// One group of V::W lines from line `first` on, frame j of the stretch: modulator, jitter, read
// and feedback filters; what goes into the all-passes is left in row.
template <class V>
BRENVALE_INLINE void ReadGroup(KernelState& k, int first, int j, double* row) {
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

    // The write position after frame j's write.
    const I mask = V::SetI(k.ringMask);
    const I offset = V::LoadI(k.lineOffset + first);
    const I w = V::AndI(V::AddI(V::LoadI(k.writePos + first), V::SetI(j + 1)), mask);
    const I whole = V::Trunc(delay);  // delays are positive: truncation is floor
    const I i = V::AndI(V::SubI(w, whole), mask);
    const I iPrev = V::AndI(V::SubI(i, V::SetI(1)), mask);
    const D newer = V::Gather(k.rings, V::AddI(offset, i));
    const D older = V::Gather(k.rings, V::AddI(offset, iPrev));
    const D eta = V::Add(V::Sub(V::ToDouble(whole), delay), one);
    const D interp = V::Load(k.interpState + first);
    D y = V::Select(V::Eq(eta, one), newer, V::Sub(V::Add(V::Mul(newer, eta), older), V::Mul(eta, interp)));
    V::Store(k.interpState + first, y);

    y = OnePoleLanes<V>(k.fbkHighPass, y, k.hpX1 + first, k.hpY1 + first);
    y = OnePoleLanes<V>(k.fbkLowPass, y, k.lpX1 + first, k.lpY1 + first);
    V::Store(row + first, y);
}

// The all-pass sections of G groups side by side, so that their chains overlap, for F
// consecutive frames (rows kLanes apart): a later frame's section takes the state the earlier one
// leaves straight from the registers, so the frames' chains run a section apart instead of one
// after the other. b2 = 1, a1 = b1 = d and a2 = b0 = c: a1 v1 serves twice and b2 v2 is v2, with
// the same bits as the general Direct Form II section.
template <class V, int G, int F>
BRENVALE_INLINE void AllPasses(KernelState& k, int first, double* row) {
    using D = typename V::D;
    D y[F][G];
    for (int f = 0; f < F; ++f)
        for (int g = 0; g < G; ++g) y[f][g] = V::Load(row + f * kLanes + first + g * V::W);
    for (int s = 0; s < k.activeAllPasses; ++s) {
        const D c = V::Set(k.apC[s]), d = V::Set(k.apD[s]);
        double* v1p = k.apV1 + s * kLanes + first;
        double* v2p = k.apV2 + s * kLanes + first;
#pragma GCC unroll 8
        for (int g = 0; g < G; ++g) {
            D v1 = V::Load(v1p + g * V::W), v2 = V::Load(v2p + g * V::W);
            for (int f = 0; f < F; ++f) {
                const D p = V::Mul(d, v1);
                const D w = V::Sub(V::Sub(y[f][g], p), V::Mul(c, v2));
                y[f][g] = V::Add(V::Add(V::Mul(c, w), p), v2);
                v2 = v1;
                v1 = w;
            }
            V::Store(v2p + g * V::W, v2);
            V::Store(v1p + g * V::W, v1);
        }
    }
    for (int f = 0; f < F; ++f)
        for (int g = 0; g < G; ++g) V::Store(row + f * kLanes + first + g * V::W, y[f][g]);
}

// `groups` groups of V::W lines from line `first` on, frame j and, with two, frame j + 1: reads
// group by group, then the all-passes of all of them together.
template <class V>
BRENVALE_INLINE void ReadGroups(KernelState& k, int first, int groups, int j, bool two, double* row) {
    for (int g = 0; g < groups; ++g) ReadGroup<V>(k, first + g * V::W, j, row);
    if (two)
        for (int g = 0; g < groups; ++g) ReadGroup<V>(k, first + g * V::W, j + 1, row + kLanes);
    switch (groups * 2 + two) {
        case 0:
        case 1: break;
        case 2: AllPasses<V, 1, 1>(k, first, row); break;
        case 3: AllPasses<V, 1, 2>(k, first, row); break;
        case 4: AllPasses<V, 2, 1>(k, first, row); break;
        case 5: AllPasses<V, 2, 2>(k, first, row); break;
        case 6: AllPasses<V, 3, 1>(k, first, row); break;
        case 7: AllPasses<V, 3, 2>(k, first, row); break;
        case 8: AllPasses<V, 4, 1>(k, first, row); break;
        case 9: AllPasses<V, 4, 2>(k, first, row); break;
        default:  // only pairs of lines come in more than four groups: one group at a time
            for (int g = 0; g < groups; ++g) {
                if (two)
                    AllPasses<V, 1, 2>(k, first + g * V::W, row);
                else
                    AllPasses<V, 1, 1>(k, first + g * V::W, row);
            }
            break;
    }
}

// The state a read changes on one line, kept aside while a pair runs over a line it must not
// touch.
struct LaneStash {
    double lfoPhase, lfoRate, interpState, hpX1, hpY1, lpX1, lpY1;
    double apV1[10], apV2[10];
    std::uint64_t randomState;

    void Save(const KernelState& k, int line) {
        lfoPhase = k.lfoPhase[line], lfoRate = k.lfoRate[line], interpState = k.interpState[line];
        hpX1 = k.hpX1[line], hpY1 = k.hpY1[line], lpX1 = k.lpX1[line], lpY1 = k.lpY1[line];
        for (int s = 0; s < k.activeAllPasses; ++s) {
            apV1[s] = k.apV1[s * kLanes + line];
            apV2[s] = k.apV2[s * kLanes + line];
        }
        randomState = k.randomState[line];
    }
    void Restore(KernelState& k, int line) const {
        k.lfoPhase[line] = lfoPhase, k.lfoRate[line] = lfoRate, k.interpState[line] = interpState;
        k.hpX1[line] = hpX1, k.hpY1[line] = hpY1, k.lpX1[line] = lpX1, k.lpY1[line] = lpY1;
        for (int s = 0; s < k.activeAllPasses; ++s) {
            k.apV1[s * kLanes + line] = apV1[s];
            k.apV2[s * kLanes + line] = apV2[s];
        }
        k.randomState[line] = randomState;
    }
};

// The reads of the active lines for frames [from, to) of the stretch, into rows of kLanes: wide
// groups, then half-wide ones, then pairs, then one pair whose second line is inactive (odd line
// counts), which is kept as it was.
template <class V, class Half>
BRENVALE_INLINE void ReadLines(KernelState& k, int from, int to, double* rows) {
    const int n = k.lines;
    const int wide = n / V::W;
    const int halfFirst = wide * V::W;
    const int half = (n - halfFirst) / Half::W;
    const int pairFirst = halfFirst + half * Half::W;
    const int pairs = (n - pairFirst) / Sse2Ops::W;
    const int odd = pairFirst + pairs * Sse2Ops::W;
    LaneStash stash{};
    if (odd < n) stash.Save(k, odd + 1);
    for (int j = from; j < to; j += 2) {
        const bool two = j + 1 < to;
        double* row = rows + j * kLanes;
        ReadGroups<V>(k, 0, wide, j, two, row);
        ReadGroups<Half>(k, halfFirst, half, j, two, row);
        ReadGroups<Sse2Ops>(k, pairFirst, pairs + (odd < n), j, two, row);
    }
    if (odd < n) stash.Restore(k, odd + 1);
}

// Frame j of the stretch: the feedback from the lines' previous outputs (prev), scaled in place
// as the reference scales lineOut, into each line's write.
template <class V>
BRENVALE_INLINE void WriteLines(KernelState& k, int j, double* prev, double x) {
    using D = typename V::D;
    const int n = k.lines;
    const int vectorLines = n / V::W * V::W;
    const D gain = V::Set(k.gain);
    for (int i = 0; i < vectorLines; i += V::W) V::Store(prev + i, V::Mul(V::Load(prev + i), gain));
    for (int i = vectorLines; i < n; ++i) prev[i] = prev[i] * k.gain;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum = sum + prev[i];
    const double feedback = sum * k.twoOverN * k.diffusion;

    const D fb = V::Set(feedback), in = V::Set(x), hi = V::Set(1.0), lo = V::Set(-1.0);
    const auto mask = V::SetI(k.ringMask), step = V::SetI(j);
    for (int i = 0; i < vectorLines; i += V::W) {
        const D u = V::Max(V::Min(V::Add(V::Sub(fb, V::Load(prev + i)), in), hi), lo);
        const auto at = V::AddI(V::LoadI(k.lineOffset + i), V::AndI(V::AddI(V::LoadI(k.writePos + i), step), mask));
        V::Scatter(k.rings, at, u);
    }
    for (int i = vectorLines; i < n; ++i) {
        double u = (feedback - prev[i]) + x;
        if (u > 1.0) u = 1.0;
        if (u < -1.0) u = -1.0;
        k.rings[k.lineOffset[i] + ((k.writePos[i] + j) & k.ringMask)] = u;
    }
}

// Frame j's output: each line's output added to its channel's dry sample, line by line.
BRENVALE_INLINE void OutputFrame(const KernelState& k, const double* row, double* frame) {
    if (k.chans == 2) {
        for (int i = 0; i + 1 < k.lines; i += 2) {
            frame[0] = frame[0] + row[i];
            frame[1] = frame[1] + row[i + 1];
        }
        if (k.lines % 2) frame[0] = frame[0] + row[k.lines - 1];
    } else {
        for (int i = 0; i < k.lines; ++i) frame[0] = frame[0] + row[i];
    }
}

template <class V, class Half>
void ProcessLines(KernelState& state, double** io, int numFrames) {
    // A copy no store can reach: vector stores may alias anything, and would otherwise have
    // every pointer and setting read again after them.
    KernelState k = state;
    // The input filters' and the predelay's state in locals for the same reason.
    KernelOnePole inHighPass = *k.inHighPass, inLowPass = *k.inLowPass;
    k.inHighPass = &inHighPass;
    k.inLowPass = &inLowPass;
    double resampleHistory[4] = {};
    for (int i = 0; i < 2 * k.resampleStages; ++i) resampleHistory[i] = k.resampleHistory[i];
    double* const resampleHistoryOut = k.resampleHistory;
    k.resampleHistory = resampleHistory;
    int predelayWritePos = *k.predelayWritePos;
    double predelayInterp = *k.predelayInterp;
    int* const predelayWritePosOut = k.predelayWritePos;
    double* const predelayInterpOut = k.predelayInterp;
    k.predelayWritePos = &predelayWritePos;
    k.predelayInterp = &predelayInterp;
    const double monoScale = 1.0 / k.chans;  // 1 or 0.5: the same bits as dividing
    const int chans = k.chans;
    const int n = k.lines;
    // No line reads back less than its base delay, the shortest being line 0's.
    const int shortest = static_cast<int>(k.lengthScale * 28.0);
    const int stretch = std::max(1, std::min(kMaxStretch, shortest - 1));
    const bool readsAfterWrites = shortest < 2;  // only at rates no host has: frame by frame
    alignas(64) double rows[(kMaxStretch + 1) * kLanes];  // row 0: the outputs before the stretch
    double dry[kMaxStretch][2];
    double x[kMaxStretch];

    for (int start = 0; start < numFrames; start += stretch) {
        const int len = std::min(stretch, numFrames - start);
        for (int j = 0; j < len; ++j) {
            const int t = start + j;
            for (int c = 0; c < chans; ++c) {
                const double in = io[c][t];
                // One NaN or infinity from a host would otherwise poison every filter for good.
                dry[j][c] = std::isfinite(in) ? in : 0.0;
            }
            double m = 0.0;
            for (int c = 0; c < chans; ++c) m += dry[j][c];
            m *= monoScale;
            m = Resample(k, m);
            const double q = Quantise(m, k);
            const double h = OnePoleStep(*k.inHighPass, q);
            const double l = OnePoleStep(*k.inLowPass, h);
            x[j] = Predelay(k, l - 1e-6);
        }
        for (int i = 0; i < n; ++i) rows[i] = k.lineOut[i];
        if (readsAfterWrites) {
            WriteLines<V>(k, 0, rows, x[0]);
            ReadLines<V, Half>(k, 0, 1, rows + kLanes);
        } else {
            ReadLines<V, Half>(k, 0, len, rows + kLanes);
        }
        for (int j = 0; j < len; ++j) {
            // Frame j's outputs (row j + 1) are taken before frame j + 1's write scales them.
            if (!readsAfterWrites) WriteLines<V>(k, j, rows + j * kLanes, x[j]);
            OutputFrame(k, rows + (j + 1) * kLanes, dry[j]);
            for (int c = 0; c < chans; ++c) io[c][start + j] = Quantise(dry[j][c] / k.divisor, k);
        }
        for (int i = 0; i < n; ++i) {
            k.lineOut[i] = rows[len * kLanes + i];
            k.writePos[i] = (k.writePos[i] + len) & k.ringMask;
        }
    }
    *state.inHighPass = inHighPass;
    *state.inLowPass = inLowPass;
    for (int i = 0; i < 2 * k.resampleStages; ++i) resampleHistoryOut[i] = resampleHistory[i];
    *predelayWritePosOut = predelayWritePos;
    *predelayInterpOut = predelayInterp;
}

}  // namespace
}  // namespace TallmorDSPLib
