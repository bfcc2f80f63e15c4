/*
 * Holds one input block and one output block per channel for driving an Audio Unit through
 * auhost::Unit. Prepare gives the unit matching float formats on both scopes, a slice limit of
 * in.size() and Input as its input callback. Each Render then points a buffer list at the out
 * vectors and advances time. Prepare must come before Render, and the object must outlive the
 * unit's use of the callback, because this object is the callback's refCon.
 */
#pragma once
// What the Audio Unit tests share: stream formats and one rendered slice through a unit.
#include <cstdint>
#include <vector>

#include "au/Types.h"
#include "auhost/Render.h"
#include "auhost/Unit.h"

namespace autest {

using auhost::FloatFormat;

// Feeds every channel the same input and renders into buffers of its own.
class Slices {
public:
    // list is raw bytes holding the AudioBufferList header plus room for one AudioBuffer per
    // channel, so List() can be filled with every channel's buffer.
    Slices(int channels, int maxFrames)
        : in(size_t(maxFrames)), out(size_t(channels), std::vector<float>(size_t(maxFrames))),
          list(sizeof(au::AudioBufferList) + sizeof(au::AudioBuffer) * size_t(channels)) {}

    // Sets the formats, the slice size and the render callback.
    void Prepare(auhost::Unit& unit, double rate) {
        const int channels = int(out.size());
        unit.Set(au::kPropStreamFormat, FloatFormat(rate, channels), au::kScopeInput);
        unit.Set(au::kPropStreamFormat, FloatFormat(rate, channels), au::kScopeOutput);
        // The slice limit is in's length, so a later Render with more frames than maxFrames is one
        // the unit should refuse.
        unit.Set(au::kPropMaximumFramesPerSlice, uint32_t(in.size()));
        unit.Set(au::kPropSetRenderCallback, au::RenderCallbackStruct{Input, this}, au::kScopeInput);
    }

    au::OSStatus Render(auhost::Unit& unit, uint32_t frames) {
        auto* l = List();
        l->numberBuffers = uint32_t(out.size());
        // Each buffer is one non-interleaved channel, and its byte size is the whole out vector
        // rather than frames: 256 floats give 1024 bytes.
        for (size_t c = 0; c < out.size(); ++c) l->buffers[c] = {1, uint32_t(out[c].size() * sizeof(float)), out[c].data()};
        au::RenderActionFlags flags = 0;
        const au::OSStatus status = unit.Render(&flags, &time, 0, frames, l);
        time.sampleTime += frames;
        return status;
    }

    std::vector<float> in;
    std::vector<std::vector<float>> out;

private:
    au::AudioBufferList* List() { return reinterpret_cast<au::AudioBufferList*>(list.data()); }
    static au::OSStatus Input(void* refCon, au::RenderActionFlags*, const au::TimeStamp*, uint32_t, uint32_t frames,
                              au::AudioBufferList* data) {
        auto* self = static_cast<Slices*>(refCon);
        for (uint32_t c = 0; c < data->numberBuffers; ++c) {
            auto* dst = static_cast<float*>(data->buffers[c].data);
            // Reads in[s] for every s < frames, so frames must not exceed in.size(); the slice
            // limit set in Prepare keeps it there.
            for (uint32_t s = 0; s < frames; ++s) dst[s] = self->in[s];
        }
        return au::kNoErr;
    }

    std::vector<uint8_t> list;
    au::TimeStamp time{};
};

}  // namespace autest
