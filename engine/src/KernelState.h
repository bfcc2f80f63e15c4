#pragma once

#include <cstdint>

namespace TallmorDSPLib {

// What a block's vector code reads and writes, as plain pointers and numbers. The vector code is
// built once per instruction set; it calls no inline function of the other files, whose
// out-of-line copies could otherwise be taken from a translation unit built for a newer
// instruction set than the processor has.
struct KernelOnePole {
    double y1, x1, a0, a1, b1;  // the layout of OnePole
};

struct KernelBiquad {
    double b0, b1, b2, a1, a2;
};

struct KernelState {
    // Per line, kMaxDelays entries each; the all-pass histories are [stage][line].
    double* lineOut;
    double* lfoPhase;
    double* lfoRate;
    double* interpState;
    double* hpX1;
    double* hpY1;
    double* lpX1;
    double* lpY1;
    double* apV1;
    double* apV2;
    std::int32_t* writePos;
    std::uint64_t* randomState;
    const double* apC;
    const double* apD;
    int activeAllPasses;
    KernelOnePole fbkHighPass, fbkLowPass;  // coefficients only

    double* rings;  // line i's ring starts at lineOffset[i]
    const std::int32_t* lineOffset;
    std::int32_t ringMask;

    double* predelay;
    int predelayLength;
    int* predelayWritePos;
    double predelaySamples;
    double* predelayInterp;

    int resampleStages;  // 0: the converter low-pass is off
    const KernelBiquad* resampleCoefs;
    double* resampleHistory;  // v1, v2 per stage
    KernelOnePole* inHighPass;
    KernelOnePole* inLowPass;

    // Settings of the block.
    int chans, lines;
    double gain, diffusion, twoOverN, divisor, lengthScale;
    double quantStep, quantDeadZone;  // 2^bits and 1 / (sqrt(1.5) 2^bits)
    double quantInverse;              // 2^-bits
    bool quantInverseExact;           // 2^-bits is a normal number
    const double* base;   // per line: i * spacing + 28
    const double* depth;  // per line: base * 0.01
};

void ProcessLinesSse2(KernelState& k, double** io, int numFrames);
void ProcessLinesAvx2(KernelState& k, double** io, int numFrames);
void ProcessLinesAvx512(KernelState& k, double** io, int numFrames);

}  // namespace TallmorDSPLib
