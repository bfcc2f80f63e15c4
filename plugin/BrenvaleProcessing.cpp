#include <algorithm>
#include <cstring>
#include <new>

#include "Brenvale.h"
#include "ScopedFlushToZero.h"

namespace {

void CopyChannel(const double* from, double* to, int nFrames) {
    if (from != to && nFrames > 0) std::memcpy(to, from, sizeof(double) * size_t(nFrames));
}

// Oversampling parameter value -> oversampler factor; "Auto" by how many times the host rate
// fits into 192 kHz.
int OverSamplingFactor(double choice, double hostRate) {
    if (choice == 1.0) return OverSampler::k2x;
    if (choice == 2.0) return OverSampler::k4x;
    if (choice == 3.0) {
        const int k = static_cast<int>(192000.0 / hostRate);
        if (k >= 4) return OverSampler::k4x;
        if (k >= 2) return OverSampler::k2x;
    }
    return OverSampler::kNone;
}

// The host rate the chain is set up for. The format wrappers take only rates inside the range the
// chain is built for; one that reaches the chain from elsewhere is held to that range, so that no
// conversion to a whole rate overflows.
double ChainRate(double hostRate) {
    if (!(hostRate >= IPlugProcessor::kMinSampleRate)) return IPlugProcessor::kMinSampleRate;  // NaN too
    return std::min(hostRate, IPlugProcessor::kMaxSampleRate);
}

}  // namespace

void Brenvale::ProcessBlock(double** inputs, double** outputs, int nFrames) {
    ScopedFlushToZero flushToZero;
    const int outs = NChannelsConnected(kOutput);
    if (outs == 0) return;

    if (outs != engineChannels) {
        const int ins = NChannelsConnected(kInput);
        if (ins < 2) CopyChannel(inputs[0], inputs[1], nFrames);
        engineChannels = ins < 2 ? 1 : 2;
        reverb.SetNumchans(engineChannels);
    }
    // Taken before the reset runs, so that an Oversampling change arriving meanwhile asks again.
    if (resetPending.exchange(false, std::memory_order_acq_rel)) ResetChain(true);
    if (GetBlockSize() != requestedBlockSize) AdoptBlockSize(GetBlockSize());

    const bool bypassed = GetParam(kBypass)->Value() >= 0.5;
    // A block size below 1 gives nothing to process with: pass the input through, as bypassed.
    if (!bypassed && cachedBlockSize >= 1) {
        // Longer blocks than the adopted size go through in pieces that fit every buffer.
        for (int done = 0; done < nFrames; done += cachedBlockSize) {
            const int n = std::min(cachedBlockSize, nFrames - done);
            double* piece[2] = {inputs[0] + done, inputs[1] + done};
            overSampler.ProcessBlock(piece, piece, n, engineChannels, engineChannels,
                                     [this](double** in, double** out, int frames) { ProcessOversampled(in, out, frames); });
        }
        if (NChannelsConnected(kInput) < 2) CopyChannel(inputs[0], inputs[1], nFrames);
    }
    for (int c = 0; c < outs; ++c) CopyChannel(inputs[c], outputs[c], nFrames);
}

void Brenvale::AdoptBlockSize(int blockSize) {
    requestedBlockSize = blockSize;
    // Storage is sized when the host sets the block size (OnReset); a larger size announced
    // without a reset is taken as far as the storage goes, and longer blocks pass in pieces.
    cachedBlockSize = std::min(blockSize, preparedBlockSize);
    overSampler.Reset(std::max(cachedBlockSize, 1));
    reverb.SetBlockSize(cachedBlockSize);
}

void Brenvale::ProcessOversampled(double** inputs, double** outputs, int nFrames) {
    const int chans = engineChannels;
    for (int c = 0; c < chans; ++c) std::copy(inputs[c], inputs[c] + nFrames, dryBuffers[c].data());
    reverb.Process(inputs, nFrames);
    const double wet = std::clamp(GetParam(kDryWet)->GetNormalized(), 0.0, 1.0);
    const double dry = 1.0 - wet;
    for (int c = 0; c < chans; ++c) {
        const double* dryIn = dryBuffers[c].data();
        for (int s = 0; s < nFrames; ++s) {
            const double t = inputs[c][s] * wet;
            inputs[c][s] = dryIn[s] * dry + t;
        }
        CopyChannel(inputs[c], outputs[c], nFrames);
    }
}

void Brenvale::OnReset() {
    PrepareStorage();
    ResetChain(resetPending.load(std::memory_order_acquire));
}

void Brenvale::PrepareStorage() {
    try {
        // The largest engine rate this host rate can lead to is "4X".
        reverb.Reserve(static_cast<int>(ChainRate(GetSampleRate())) * 4);
        const int blockSize = GetBlockSize();
        if (blockSize <= preparedBlockSize) return;
        const size_t frames = size_t(blockSize) * 4;
        for (std::vector<double>& buffer : dryBuffers) buffer.resize(frames);
        overSampler.Reset(blockSize);  // sizes its buffers once; later resets only clear
        preparedBlockSize = blockSize;
    } catch (const std::bad_alloc&) {
        // Out of memory: the storage keeps its size, and blocks longer than it pass in pieces.
    }
}

// Runs on the audio thread when a block finds a reset pending: it allocates nothing, the storage
// being prepared for the host's rate and block size.
void Brenvale::ResetChain(bool pending) {
    const double hostRate = ChainRate(GetSampleRate());
    if (hostRate == double(cachedSampleRate) && GetBlockSize() == requestedBlockSize && !pending) return;
    cachedSampleRate = static_cast<int>(hostRate);
    requestedBlockSize = GetBlockSize();
    cachedBlockSize = std::min(requestedBlockSize, preparedBlockSize);
    const double choice = GetParam(kOversampling)->Value();
    chainOverSampling.store(choice);
    // A value set since it was read may have been compared with the previous chain's: ask again.
    if (GetParam(kOversampling)->Value() != choice) resetPending.store(true);
    const int factor = OverSamplingFactor(choice, hostRate);
    overSamplingRatio = 1 << factor;
    overSampler.SetOverSampling(factor);
    overSampler.Reset(std::max(cachedBlockSize, 1));
    SetLatency(factor == OverSampler::kNone ? 0 : kOverSamplingLatency);
    reverb.SetBlockSize(cachedBlockSize);
    reverb.SetSampleRate(overSamplingRatio * cachedSampleRate);
    for (std::vector<double>& buffer : dryBuffers) std::fill(buffer.begin(), buffer.end(), 0.0);
    if (GetHost() == kHostLogic) SetTailSize(kLogicTailSize);
}
