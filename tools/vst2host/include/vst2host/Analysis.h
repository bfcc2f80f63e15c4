#pragma once
// Level and tail measurements used to compare renders that may differ sample by sample.
#include <cstddef>
#include <ostream>

#include "vst2host/AudioFile.h"

namespace vst2host {

struct Levels {
    double rmsDb = -300.0;   // over all channels and frames, dBFS
    double peakDb = -300.0;
    double tailEndSeconds = 0.0;  // last moment the signal is within 60 dB of its peak
    double endPeakDb = -300.0;    // peak of the last kEndSeconds: whether the file ends in silence
};

// The stretch at the end of a render that must be quiet for the render to be whole.
constexpr double kEndSeconds = 0.01;

Levels Measure(const AudioData& audio);
// Peak over every channel of frames [from, to), dBFS (-300 for digital silence).
double PeakDb(const AudioData& audio, size_t from, size_t to);
void PrintLevels(const Levels& levels, std::ostream& out);

struct Tolerance {
    double levelDb = 3.0;
    double tailSeconds = 0.25;
};

// True when channel counts and rates match and the levels and tail ends are within tolerance.
bool Similar(const AudioData& a, const AudioData& b, const Tolerance& tolerance, std::ostream& why);

}  // namespace vst2host
