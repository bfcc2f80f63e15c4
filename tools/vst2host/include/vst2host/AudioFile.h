#pragma once
// Planar audio in memory and its WAV file form.
#include <string>
#include <vector>

namespace vst2host {

struct AudioData {
    double sampleRate = 44100.0;
    std::vector<std::vector<float>> channels;  // one vector per channel, equal lengths

    size_t Frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

// Both throw std::runtime_error with the reason when the file cannot be read or written.
AudioData ReadWav(const std::string& path);
// Writes 32-bit float samples (the same bytes on every platform).
void WriteWav(const std::string& path, const AudioData& audio);

}  // namespace vst2host
