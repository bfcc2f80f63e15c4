// WAV I/O through libsndfile (the POSIX build).
#include <sndfile.h>

#include <stdexcept>

#include "vst2host/AudioFile.h"

namespace vst2host {

// Reads the whole file as interleaved floats, then splits it into one vector per channel sized by
// the frames actually read, so a short read gives shorter channels.
AudioData ReadWav(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // sf_strerror with no handle reports the error from the failed open.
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

// Writes 32-bit float WAV, interleaving frame by frame; every channel must hold at least Frames()
// samples, and a short write still closes the file before throwing.
void WriteWav(const std::string& path, const AudioData& audio) {
    SF_INFO info{};
    // A fractional rate is truncated.
    info.samplerate = static_cast<int>(audio.sampleRate);
    info.channels = static_cast<int>(audio.channels.size());
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    const size_t frames = audio.Frames();
    std::vector<float> interleaved(frames * audio.channels.size());
    for (size_t f = 0; f < frames; ++f)
        for (size_t c = 0; c < audio.channels.size(); ++c)
            interleaved[f * audio.channels.size() + c] = audio.channels[c][f];
    const sf_count_t put = sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
    if (put != static_cast<sf_count_t>(frames)) throw std::runtime_error("short write to " + path);
}

}  // namespace vst2host
