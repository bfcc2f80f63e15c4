#pragma once
// Offline rendering of a whole file through a plug-in instance, block by block.
#include <limits>
#include <string>
#include <vector>

#include "vst2host/AudioFile.h"
#include "vst2host/HostInstance.h"

namespace vst2host {

struct ParamSetting {
    int index = -1;    // by index, or
    std::string name;  // by the name the plug-in reports
    float value = 0.f; // normalized 0..1
};

struct RenderOptions {
    double sampleRate = 0.0;   // 0: the input file's rate
    int blockSize = 512;
    bool doublePrecision = false;
    int program = -1;          // -1: leave the plug-in's current program
    std::vector<ParamSetting> params;
    double tailSeconds = 0.0;  // silence appended to the input to let the tail ring out
    // Render on after the tail until the last kEndSeconds of every channel peak below this level
    // (dBFS), but never more than tailMaxSeconds of tail; NaN: the tail is tailSeconds exactly.
    double tailUntilDb = std::numeric_limits<double>::quiet_NaN();
    double tailMaxSeconds = 30.0;
    std::string chunkFile;     // state to restore before rendering (empty: none)
    bool chunkIsBank = false;
};

// Resolves a setting given by name; throws std::runtime_error when no parameter has that name.
int FindParameter(HostInstance& host, const std::string& name);

// Prepares the instance (rate, block size, precision, channel layout, program, state,
// parameters), switches it on, processes the input plus tail and switches it off. Throws
// std::runtime_error for a setting it cannot follow (tailSeconds above tailMaxSeconds among them).
AudioData Render(HostInstance& host, const AudioData& input, const RenderOptions& options);

}  // namespace vst2host
