/*
 * Renders a whole input through one new instance. It chooses the variant whose input and output
 * counts equal the input's channel count (capped at two), restores the state and then sets the
 * parameters, in that order. It then feeds fixed-size blocks through buffers reused on every call,
 * with zeros for the tail. The output is as long as the input plus the tail, and the chunk and
 * latency are read after the last block.
 */
#include "aaxhost/Render.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "aaxhost/EffectInstance.h"

namespace aaxhost {

RenderResult Render(const RecordingEffect& effect, const vst2host::AudioData& input,
                    const RenderOptions& options) {
    // Channels past the second are dropped: a six-channel input renders only its first two.
    const int channels = static_cast<int>(std::min<size_t>(input.channels.size(), 2));
    if (channels < 1) throw std::runtime_error("the input has no channels");
    const RecordingComponent* variant = effect.Variant(channels, channels);
    if (!variant) throw std::runtime_error("the effect has no variant for " + std::to_string(channels) + " channel(s)");
    // A rate of zero or below falls back to the input's rate.
    const double rate = options.sampleRate > 0 ? options.sampleRate : input.sampleRate;
    // A block of at least 1 frame guarantees that the loop advances.
    const int block = std::max(1, options.blockSize);

    EffectInstance instance(effect, *variant, rate);
    // The state is restored before the parameters, so explicit --param values override those held
    // in the chunk.
    if (!options.state.empty()) {
        const AAX_Result result = instance.SetChunk(options.state);
        if (result != AAX_SUCCESS)
            throw std::runtime_error("the instance refused the state chunk (AAX result " + std::to_string(result) +
                                     "): it holds no state the plug-in can read; nothing was rendered");
    }
    for (const vst2host::ParamSetting& p : options.params) {
        // A setting with a name is looked up by name; otherwise its index is used as given.
        const int index = p.name.empty() ? p.index : instance.FindParameter(p.name);
        if (instance.SetParam(index, p.value) != AAX_SUCCESS)
            throw std::runtime_error("the instance refused the value of parameter " + std::to_string(index));
    }

    const size_t inFrames = input.Frames();
    // The tail is truncated to whole frames: 0.5 seconds at 44100 Hz adds 22050 frames.
    const size_t total = inFrames + static_cast<size_t>(options.tailSeconds * rate);
    RenderResult result;
    result.audio.sampleRate = rate;
    result.audio.channels.assign(size_t(channels), std::vector<float>(total));
    std::vector<std::vector<float>> in(size_t(channels), std::vector<float>(size_t(block), 0.f));
    std::vector<std::vector<float>> out(size_t(channels), std::vector<float>(size_t(block), 0.f));
    std::vector<float*> inPtrs, outPtrs;
    for (auto& b : in) inPtrs.push_back(b.data());
    for (auto& b : out) outPtrs.push_back(b.data());
    for (size_t pos = 0; pos < total; pos += size_t(block)) {
        // The last block may be shorter: with 1000 frames and blocks of 512, the calls get 512 and
        // then 488.
        const int n = static_cast<int>(std::min<size_t>(size_t(block), total - pos));
        for (int c = 0; c < channels; ++c)
            for (int s = 0; s < n; ++s) {
                const size_t f = pos + size_t(s);
                // Frames past the input's end are fed as zeros, which makes up the tail.
                in[size_t(c)][size_t(s)] = f < inFrames ? input.channels[size_t(c)][f] : 0.f;
            }
        // The same buffers serve every call, and only the first n output frames of each channel
        // are copied out.
        instance.Render(inPtrs.data(), outPtrs.data(), n);
        for (int c = 0; c < channels; ++c)
            std::copy(out[size_t(c)].begin(), out[size_t(c)].begin() + n,
                      result.audio.channels[size_t(c)].begin() + std::ptrdiff_t(pos));
    }
    // GetChunk throws when the instance gives no chunk, so such an effect fails here after all its
    // audio has been rendered.
    result.state = instance.GetChunk();
    result.latency = instance.Latency();
    return result;
}

}  // namespace aaxhost
