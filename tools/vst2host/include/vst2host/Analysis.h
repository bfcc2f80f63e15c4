#pragma once
// Level and tail measurements used to compare renders that may differ sample by sample.
#include <ostream>

#include "vst2host/AudioFile.h"

namespace vst2host {

struct Levels {
    double rmsDb = -300.0;   // over all channels and frames, dBFS
    double peakDb = -300.0;
    double tailEndSeconds = 0.0;  // last moment the signal is within 60 dB of its peak
};

Levels Measure(const AudioData& audio);
void PrintLevels(const Levels& levels, std::ostream& out);

struct Tolerance {
    double levelDb = 3.0;
    double tailSeconds = 0.25;
};

// True when channel counts and rates match and the levels and tail ends are within tolerance.
bool Similar(const AudioData& a, const AudioData& b, const Tolerance& tolerance, std::ostream& why);

}  // namespace vst2host
