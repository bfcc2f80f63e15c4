// WAV reading through libsndfile (the POSIX build), which takes every WAV layout it knows.
#include <sndfile.h>

#include <stdexcept>

#include "vst2host/AudioFile.h"

namespace vst2host {

// Reads all frames as interleaved floats in one call and splits them into per-channel vectors
// sized by the frames actually read; libsndfile does the format conversion.
AudioData ReadWav(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // sf_strerror with no handle reports why the open failed.
    if (!file) throw std::runtime_error("cannot read " + path + ": " + sf_strerror(nullptr));
    std::vector<float> interleaved(static_cast<size_t>(info.frames) * info.channels);
    const sf_count_t got = sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    AudioData audio;
    audio.sampleRate = info.samplerate;
    audio.channels.assign(info.channels, std::vector<float>(static_cast<size_t>(got)));
    for (sf_count_t f = 0; f < got; ++f)
        for (int c = 0; c < info.channels; ++c)
            audio.channels[c][f] = interleaved[f * info.channels + c];
    return audio;
}

}  // namespace vst2host
