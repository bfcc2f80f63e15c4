// Rendering: the input is pulled from the host's callback into storage sized beforehand, the
// plug-in processes in double precision, and the result goes to the host's buffers (or, where the
// host gives none, to ours). Nothing here allocates or takes a lock.
#include <algorithm>

#include "IPlugAU.h"

// The checks run before any notification: the unit must be initialised, bus 0 must be asked for,
// there must be no more frames than the storage holds, and there must be one buffer per output
// channel.
au::OSStatus IPlugAU::DoRender(au::RenderActionFlags* ioActionFlags, const au::TimeStamp* timeStamp,
                               uint32_t outputBus, uint32_t nFrames, au::AudioBufferList* ioData) {
    if (!mInitialized) return au::kErrUninitialized;
    if (outputBus != 0) return au::kErrInvalidElement;
    if (!ioData || !timeStamp) return au::kParamErr;
    if (nFrames > uint32_t(mBufferFrames)) return au::kErrTooManyFramesToProcess;
    if (ioData->numberBuffers != uint32_t(mChannels[1])) return au::kParamErr;

    // The notifiers get copies with the pre- or post-render bit added, so they never change the
    // host's flags.
    au::RenderActionFlags flags = ioActionFlags ? *ioActionFlags : 0;
    au::RenderActionFlags pre = flags | au::kRenderPreRender;
    mRenderNotify.ForEach(0, false, [&](au::RenderCallback proc, void* userData) {
        proc(userData, &pre, timeStamp, outputBus, nFrames, ioData);
    });
    // Post-render notifiers run even when rendering failed.
    const au::OSStatus status = RenderAudio(ioActionFlags, timeStamp, nFrames, ioData);
    au::RenderActionFlags post = flags | au::kRenderPostRender;
    mRenderNotify.ForEach(0, false, [&](au::RenderCallback proc, void* userData) {
        proc(userData, &post, timeStamp, outputBus, nFrames, ioData);
    });
    return status;
}

// Our buffers are offered first. The host may fill them or point them at its own memory; channels
// gets whichever it used.
au::OSStatus IPlugAU::PullInput(au::RenderActionFlags* ioActionFlags, const au::TimeStamp* timeStamp,
                                uint32_t nFrames, const float** channels) {
    const au::RenderCallback proc = mInputProc.load();
    if (!proc) return au::kErrNoConnection;
    const int nIn = mChannels[0];
    mInputList.numberBuffers = uint32_t(nIn);
    for (int c = 0; c < nIn; ++c)
        mInputList.buffers[c] = {1, uint32_t(nFrames * sizeof(float)), mInFloat[size_t(c)].data()};
    au::RenderActionFlags flags = ioActionFlags ? *ioActionFlags : 0;
    auto* list = reinterpret_cast<au::AudioBufferList*>(&mInputList);
    const au::OSStatus status = proc(mInputRefCon.load(), &flags, timeStamp, 0, nFrames, list);
    if (status != au::kNoErr) return status;
    // The host may answer with buffers of its own instead of filling ours.
    for (int c = 0; c < nIn; ++c) {
        const au::AudioBuffer& b = mInputList.buffers[c];
        // Buffers the host returns must hold at least nFrames floats.
        if (!b.data || b.dataByteSize < nFrames * sizeof(float)) return au::kParamErr;
        channels[c] = static_cast<const float*>(b.data);
    }
    return au::kNoErr;
}

au::OSStatus IPlugAU::RenderAudio(au::RenderActionFlags* ioActionFlags, const au::TimeStamp* timeStamp,
                                  uint32_t nFrames, au::AudioBufferList* ioData) {
    const float* in[kMaxChannels] = {};
    const au::OSStatus status = PullInput(ioActionFlags, timeStamp, nFrames, in);
    if (status != au::kNoErr) return status;
    const int nIn = mChannels[0], nOut = mChannels[1], n = int(nFrames);

    float* out[kMaxChannels] = {};
    for (int c = 0; c < nOut; ++c) {
        au::AudioBuffer& b = ioData->buffers[c];
        // A null output buffer means the host wants ours; a buffer it gives must be large enough.
        if (!b.data) b.data = mOutFloat[size_t(c)].data();
        else if (b.dataByteSize < nFrames * sizeof(float)) return au::kParamErr;
        b.dataByteSize = uint32_t(nFrames * sizeof(float));
        out[c] = static_cast<float*>(b.data);
    }

    if (mBypassed.load()) {
        // The unit's own bypass: the input passes through without the plug-in.
        for (int c = 0; c < nOut; ++c) std::copy(in[std::min(c, nIn - 1)], in[std::min(c, nIn - 1)] + n, out[c]);
        return au::kNoErr;
    }
    // Every plug-in input up to kMaxChannels is filled, so ProcessBlock never reads stale samples.
    for (int c = 0; c < kMaxChannels; ++c) {
        double* dst = mInPtrs[size_t(c)];
        if (c < nIn) std::copy(in[c], in[c] + n, dst);
        else std::fill(dst, dst + n, 0.0);  // unconnected: silence the plug-in may write
    }
    ProcessBlock(mInPtrs.data(), mOutPtrs.data(), n);
    for (int c = 0; c < nOut; ++c) {
        const double* src = mOutPtrs[size_t(c)];
        // Doubles are narrowed back to the host's float.
        for (int s = 0; s < n; ++s) out[c][s] = static_cast<float>(src[s]);
    }
    // Output was written, so the silence hint is cleared.
    if (ioActionFlags) *ioActionFlags &= ~au::kRenderOutputIsSilence;
    return au::kNoErr;
}
