#include "OverSampler.h"

#include <algorithm>

namespace {
// The first stage keeps 0..20 kHz of a 44.1 kHz host flat and rejects from 24.1 kHz, whose
// alias after decimation lands on 20 kHz. Its transition band relative to the two-times rate:
constexpr double kFirstTransition = 2.0 * (0.25 - 20000.0 / 88200.0);
// Inside four times the second stage only has to reject the images of what the first stage
// passes (up to its stopband edge), so its transition band is much wider.
constexpr double kSecondTransition = 0.25 - kFirstTransition / 2.0;
// Section counts chosen so that up plus down delays about 5 host samples at 1 kHz; the delay
// budget beyond the 80 dB minimum goes into rejection (2x: 143 dB, 4x: 104 and 109 dB).
constexpr int kCoefs2x = 11;
constexpr int kCoefs4xFirst = 8;
constexpr int kCoefs4xSecond = 4;
}  // namespace

OverSampler::OverSampler(int factor_, bool blockProcessing_, int nInChannels, int nOutChannels)
    : factor(std::clamp(factor_, int(kNone), int(k4x))),
      rate(1 << factor),
      blockProcessing(blockProcessing_),
      numIn(std::max(0, nInChannels)),
      numOut(std::max(0, nOutChannels)),
      design2x(halfband::DesignElliptic(kCoefs2x, kFirstTransition)),
      design4xFirst(halfband::DesignElliptic(kCoefs4xFirst, kFirstTransition)),
      design4xSecond(halfband::DesignElliptic(kCoefs4xSecond, kSecondTransition)),
      upFirst(numIn), upSecond(numIn), downFirst(numOut), downSecond(numOut),
      upInputs(numIn), upOutputs(numOut),
      inPtrs(numIn), outPtrs(numOut), frameInPtrs(numIn), frameOutPtrs(numOut) {
    Reset(kDefaultBlockSize);
}

void OverSampler::ApplyDesigns() {
    const halfband::Design& first = factor == k4x ? design4xFirst : design2x;
    for (auto& s : upFirst) s.SetDesign(first);
    for (auto& s : downFirst) s.SetDesign(first);
    for (auto& s : upSecond) s.SetDesign(design4xSecond);
    for (auto& s : downSecond) s.SetDesign(design4xSecond);
}

void OverSampler::Reset(int newBlockSize) {
    blockSize = std::max(1, newBlockSize);
    const std::size_t upLength = std::size_t(4) * blockSize;
    for (auto& b : upInputs) b.assign(upLength, 0.0);
    for (auto& b : upOutputs) b.assign(upLength, 0.0);
    scratch.assign(std::size_t(2) * blockSize, 0.0);
    ApplyDesigns();
}

void OverSampler::SetOverSampling(int newFactor) {
    newFactor = std::clamp(newFactor, int(kNone), int(k4x));
    if (newFactor == factor) return;
    factor = newFactor;
    rate = 1 << factor;
    Reset(kDefaultBlockSize);
}

void OverSampler::ProcessBlock(double** inputs, double** outputs, int nFrames, int nInChans,
                               int nOutChans, const BlockProcessFunc& func) {
    nFrames = std::max(0, nFrames);
    if (rate == 1) {
        if (blockProcessing) {
            func(inputs, outputs, nFrames);
        } else {
            Call(inputs, outputs, nFrames, std::clamp(nInChans, 0, numIn),
                 std::clamp(nOutChans, 0, numOut), func);
        }
        return;
    }
    const int nIn = std::clamp(nInChans, 0, numIn);
    const int nOut = std::clamp(nOutChans, 0, numOut);
    // A block longer than the buffers goes through in pieces rather than past their ends.
    int offset = 0;
    do {
        const int n = std::min(nFrames - offset, blockSize);
        ProcessPiece(inputs, outputs, offset, n, nIn, nOut, func);
        offset += n;
    } while (offset < nFrames);
}

void OverSampler::ProcessPiece(double** inputs, double** outputs, int offset, int n, int nIn,
                               int nOut, const BlockProcessFunc& func) {
    for (int c = 0; c < nIn; ++c) {
        double* up = upInputs[c].data();
        if (rate == 2) {
            upFirst[c].Process(inputs[c] + offset, up, n);
        } else {
            upFirst[c].Process(inputs[c] + offset, scratch.data(), n);
            upSecond[c].Process(scratch.data(), up, 2 * n);
        }
    }
    for (int k = 0; k < rate; ++k) {
        for (int c = 0; c < numIn; ++c) inPtrs[c] = upInputs[c].data() + std::size_t(k) * n;
        for (int c = 0; c < numOut; ++c) outPtrs[c] = upOutputs[c].data() + std::size_t(k) * n;
        Call(inPtrs.data(), outPtrs.data(), n, numIn, numOut, func);
    }
    for (int c = 0; c < nOut; ++c) {
        const double* up = upOutputs[c].data();
        if (rate == 2) {
            downFirst[c].Process(up, outputs[c] + offset, n);
        } else {
            downSecond[c].Process(up, scratch.data(), 2 * n);
            downFirst[c].Process(scratch.data(), outputs[c] + offset, n);
        }
    }
}

void OverSampler::Call(double** in, double** out, int n, int nIn, int nOut,
                       const BlockProcessFunc& func) {
    if (blockProcessing) {
        func(in, out, n);
        return;
    }
    for (int s = 0; s < n; ++s) {
        for (int c = 0; c < nIn; ++c) frameInPtrs[c] = in[c] + s;
        for (int c = 0; c < nOut; ++c) frameOutPtrs[c] = out[c] + s;
        func(frameInPtrs.data(), frameOutPtrs.data(), 1);
    }
}
