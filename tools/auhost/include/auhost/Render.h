#pragma once
// Offline rendering of a whole file through an Audio Unit, one slice at a time, the input handed to
// the unit from the host's render callback.
#include <string>
#include <vector>

#include "auhost/Unit.h"
#include "vst2host/AudioFile.h"

namespace auhost {

struct ParamSetting {
    std::string name;  // as the unit reports it
    float value = 0.f;  // in the parameter's own units
};

struct RenderOptions {
    double sampleRate = 0.0;  // 0: the input's
    int blockSize = 512;      // maximum frames per slice, and the slice length
    int preset = -1;          // factory preset to recall first; -1: none
    std::vector<ParamSetting> params;
    double tailSeconds = 0.0;
    std::string stateFile;  // bare plug-in state to restore first (empty: none)
};

// The unit's canonical stream format: 32-bit float, one buffer per channel.
au::StreamBasicDescription FloatFormat(double rate, int channels);

// Sets the formats, restores the state, recalls the preset, sets the parameters, initializes,
// renders the input plus tail and uninitializes. Throws std::runtime_error on any error status.
vst2host::AudioData Render(Unit& unit, const vst2host::AudioData& input, const RenderOptions& options);

}  // namespace auhost
