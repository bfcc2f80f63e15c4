#pragma once
// Offline rendering of a whole file through a new instance of an effect, block by block.
#include <cstdint>
#include <string>
#include <vector>

#include "aaxhost/RecordingCollection.h"
#include "vst2host/AudioFile.h"
#include "vst2host/Render.h"

namespace aaxhost {

struct RenderOptions {
    double sampleRate = 0.0;  // 0: the input file's rate
    int blockSize = 512;      // frames per render call
    std::vector<vst2host::ParamSetting> params;
    double tailSeconds = 0.0;  // silence appended to the input
    std::vector<uint8_t> state;  // restored before the parameters are set (empty: none)
};

struct RenderResult {
    vst2host::AudioData audio;
    std::vector<uint8_t> state;  // the instance's chunk after rendering
    int latency = 0;
};

// Picks the variant with the input's channel count (mono or stereo), makes and initialises an
// instance, restores the state, sets the parameters and renders input plus tail.
RenderResult Render(const RecordingEffect& effect, const vst2host::AudioData& input,
                    const RenderOptions& options);

}  // namespace aaxhost
