/*
 * Renders a whole input through an already opened unit, offline. Render sets the formats, state,
 * preset and parameters, then installs InputSource as the unit's input callback and initializes.
 * It then pulls the output one slice at a time. Before each pull the loop moves InputSource's
 * position, so the unit's input request reads the matching frames of the input.
 */
#include "auhost/Render.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace auhost {
namespace {

// What the render callback hands the unit: the next slice of the input, silence past its end.
struct InputSource {
    const vst2host::AudioData* audio = nullptr;
    size_t position = 0;

    // Each output buffer c takes input channel min(c, last), so a mono input feeds both buffers of
    // a stereo render. Frames at or past the input's end come out as zero, which is how the tail
    // gets its silence.
    static au::OSStatus Callback(void* refCon, au::RenderActionFlags*, const au::TimeStamp*, uint32_t,
                                 uint32_t frames, au::AudioBufferList* data) {
        auto* self = static_cast<InputSource*>(refCon);
        const auto& channels = self->audio->channels;
        for (uint32_t c = 0; c < data->numberBuffers; ++c) {
            auto* out = static_cast<float*>(data->buffers[c].data);
            const auto& in = channels[std::min<size_t>(c, channels.size() - 1)];
            for (uint32_t s = 0; s < frames; ++s) {
                const size_t f = self->position + s;
                out[s] = f < in.size() ? in[f] : 0.f;
            }
        }
        return au::kNoErr;
    }
};

// Gives the position of the first parameter whose name matches exactly, and Render uses that
// position as the parameter ID. A name that isn't found throws, so a misspelt --param stops the
// render before initialize.
int FindParameter(Unit& unit, const std::string& name) {
    const auto names = unit.ParameterNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return int(i);
    throw std::runtime_error("no parameter named \"" + name + "\"");
}

}  // namespace

au::StreamBasicDescription FloatFormat(double rate, int channels) {
    au::StreamBasicDescription f{};
    f.sampleRate = rate;
    f.formatID = au::kFormatLinearPCM;
    f.formatFlags = au::kFormatFlagIsFloat | au::kFormatFlagIsPacked | au::kFormatFlagIsNonInterleaved;
    f.bytesPerPacket = f.bytesPerFrame = sizeof(float);
    f.framesPerPacket = 1;
    f.channelsPerFrame = uint32_t(channels);
    f.bitsPerChannel = 32;
    return f;
}

vst2host::AudioData Render(Unit& unit, const vst2host::AudioData& input, const RenderOptions& options) {
    // At most two channels are rendered, and any channels past the second are ignored. Zero
    // channels is refused here, which keeps the callback's channels.size() - 1 from wrapping.
    const int channels = int(std::min<size_t>(input.channels.size(), 2));
    if (channels < 1) throw std::runtime_error("the input has no channels");
    const double rate = options.sampleRate > 0 ? options.sampleRate : input.sampleRate;
    // A block size of zero or less becomes 1, so the slice loop always advances.
    const int block = std::max(1, options.blockSize);

    // The order a typical host follows: formats and slice size, state, then initialize.
    unit.Set(au::kPropStreamFormat, FloatFormat(rate, channels), au::kScopeInput);
    unit.Set(au::kPropStreamFormat, FloatFormat(rate, channels), au::kScopeOutput);
    // Everything up to Initialize happens while the unit is uninitialized: formats, slice size,
    // state, preset, parameters and the render callback.
    unit.Set(au::kPropMaximumFramesPerSlice, uint32_t(block));
    if (!options.stateFile.empty()) {
        std::ifstream in(options.stateFile, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + options.stateFile);
        const std::vector<uint8_t> state((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Unit::Check(unit.RestoreState(state), "restoring the state in " + options.stateFile);
    }
    if (options.preset >= 0) unit.Set(au::kPropPresentPreset, au::Preset{options.preset, nullptr});
    for (const ParamSetting& p : options.params)
        Unit::Check(unit.SetParameter(au::ParameterID(FindParameter(unit, p.name)), p.value), "parameter " + p.name);

    InputSource source{&input, 0};
    unit.Set(au::kPropSetRenderCallback, au::RenderCallbackStruct{InputSource::Callback, &source}, au::kScopeInput);
    Unit::Check(unit.Initialize(), "initialize");

    // The tail is truncated to whole frames. For example, a 1000-frame input with a 0.5 s tail at
    // 48000 Hz gives 1000 + 24000 = 25000 frames.
    const size_t total = input.Frames() + size_t(options.tailSeconds * rate);
    vst2host::AudioData output;
    output.sampleRate = rate;
    output.channels.assign(size_t(channels), std::vector<float>(total));
    std::vector<std::vector<float>> buffers(size_t(channels), std::vector<float>(size_t(block), 0.f));
    // The byte buffer holds the list header plus one AudioBuffer per channel. It is sized in bytes
    // because the list's buffer array has a variable length.
    std::vector<uint8_t> listStorage(sizeof(au::AudioBufferList) + sizeof(au::AudioBuffer) * size_t(channels));
    auto* list = reinterpret_cast<au::AudioBufferList*>(listStorage.data());
    au::TimeStamp time{};
    for (size_t pos = 0; pos < total; pos += size_t(block)) {
        // The last slice is shorter. With 25000 frames and a block of 512, there are 48 full
        // slices up to 24576, then one of 424.
        const uint32_t n = uint32_t(std::min<size_t>(size_t(block), total - pos));
        // The list is rebuilt before every slice because the unit may point the buffers at its own
        // memory. For the same reason, the copy below reads from the list rather than from
        // buffers.
        list->numberBuffers = uint32_t(channels);
        for (int c = 0; c < channels; ++c)
            list->buffers[c] = {1, uint32_t(n * sizeof(float)), buffers[size_t(c)].data()};
        // The callback reads this position, so it must be set before Render asks for input.
        source.position = pos;
        time.sampleTime = double(pos);
        au::RenderActionFlags flags = 0;
        Unit::Check(unit.Render(&flags, &time, 0, n, list), "render");
        for (int c = 0; c < channels; ++c) {
            const auto* out = static_cast<const float*>(list->buffers[c].data);
            std::copy(out, out + n, output.channels[size_t(c)].begin() + std::ptrdiff_t(pos));
        }
    }
    unit.Uninitialize();
    return output;
}

}  // namespace auhost
