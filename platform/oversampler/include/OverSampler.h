#pragma once

#include <functional>
#include <vector>

#include "HalfBandDesign.h"
#include "HalfBandStage.h"

// Runs a block function at 1, 2 or 4 times the host rate. The inputs are up-sampled by cascaded
// two-times polyphase IIR half-band stages, the function runs `rate` times per host block on
// consecutive host-block-length stretches of the up-sampled signal, and the function's outputs
// are down-sampled the same way. Passband flat to 20 kHz at a 44.1 kHz host rate, images and
// aliases of that band at least 100 dB down, group delay of up plus down about 5 host samples
// at 1 kHz for both 2x and 4x.
class OverSampler {
public:
    // inputs, outputs (channel pointer arrays), frame count.
    using BlockProcessFunc = std::function<void(double**, double**, int)>;

    enum EFactor { kNone = 0, k2x = 1, k4x = 2 };
    static constexpr int kDefaultBlockSize = 512;

    // factor 0, 1 or 2 (clamped); with blockProcessing off the function is called once per
    // frame at the processing rate instead of once per stretch. Buffers are sized for blocks of
    // kDefaultBlockSize host frames.
    explicit OverSampler(int factor = kNone, bool blockProcessing = true, int nInChannels = 1,
                         int nOutChannels = 1);

    // Sizes the buffers for blocks of up to blockSize host frames (at least 1) at every rate and
    // clears every stage. The only call that allocates.
    void Reset(int blockSize);

    // A factor different from the current one (clamped to 0..2) is stored, sets the rate to
    // 2^factor and resets with kDefaultBlockSize; the current factor again does nothing.
    void SetOverSampling(int factor);

    // Rate 1: calls func once with the given pointers and nFrames. Rate 2 or 4: up-samples the
    // first nInChans inputs, calls func `rate` times, the k-th time with frames k*n .. k*n+n-1
    // of the up-sampled inputs and of the up-rate output buffers, then down-samples the first
    // nOutChans output buffers into outputs. inputs and outputs may be the same arrays. Channel
    // counts are clamped to those given at construction. A block longer than the size of the
    // last Reset is processed in consecutive pieces of at most that size, each as above.
    // The function gets a pointer for every channel given at construction; up-sampled input
    // channels from nInChans on hold whatever they last held. Silence in gives exact zeros out
    // once the stage histories have died out.
    void ProcessBlock(double** inputs, double** outputs, int nFrames, int nInChans, int nOutChans,
                      const BlockProcessFunc& func);

    int GetFactor() const { return factor; }
    int GetRate() const { return rate; }
    int GetBlockSize() const { return blockSize; }

private:
    void ApplyDesigns();
    void ProcessPiece(double** inputs, double** outputs, int offset, int n, int nIn, int nOut,
                      const BlockProcessFunc& func);
    void Call(double** in, double** out, int n, int nIn, int nOut, const BlockProcessFunc& func);

    int factor = kNone;
    int rate = 1;
    bool blockProcessing = true;
    int numIn = 0;
    int numOut = 0;
    int blockSize = 0;

    halfband::Design design2x;        // the only stage at two times
    halfband::Design design4xFirst;   // host rate <-> two times, within four times
    halfband::Design design4xSecond;  // two times <-> four times

    std::vector<halfband::Upsampler2x> upFirst, upSecond;        // per input channel
    std::vector<halfband::Downsampler2x> downFirst, downSecond;  // per output channel
    std::vector<std::vector<double>> upInputs;   // per input channel, up to 4 * blockSize
    std::vector<std::vector<double>> upOutputs;  // per output channel, up to 4 * blockSize
    std::vector<double> scratch;                 // two-times signal inside four times
    std::vector<double*> inPtrs, outPtrs;        // handed to func
    std::vector<double*> frameInPtrs, frameOutPtrs;  // per-frame calls
};
