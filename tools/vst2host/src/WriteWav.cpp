// WAV writing of our own, the same bytes on every platform: 32-bit IEEE float in the header that
// non-PCM data takes (a format chunk of 18 bytes whose extension size is 0, and a fact chunk with
// the frame count). libsndfile leaves both out for float data, which strict readers warn about.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "vst2host/AudioFile.h"

namespace vst2host {
namespace {

constexpr uint16_t kIeeeFloat = 3;
constexpr uint32_t kFormatChunkSize = 18, kFactChunkSize = 4;
constexpr uint32_t kHeaderSize = 12 + 8 + kFormatChunkSize + 8 + kFactChunkSize + 8;

void Put16(std::string& out, uint16_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8);
}
void Put32(std::string& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out += char((v >> shift) & 0xFF);
}

}  // namespace

void WriteWav(const std::string& path, const AudioData& audio) {
    const size_t channels = audio.channels.size(), frames = audio.Frames();
    const double rate = std::round(audio.sampleRate);
    if (channels == 0 || channels > 0xFFFF) throw std::runtime_error(path + ": a WAV file takes 1 to 65535 channels");
    if (!(rate >= 1.0 && rate <= 4294967295.0 / 4.0 / double(channels)))
        throw std::runtime_error(path + ": a sample rate a WAV file cannot hold");
    for (const auto& channel : audio.channels)
        if (channel.size() != frames) throw std::runtime_error(path + ": channels of unequal length");
    if (frames > (0xFFFFFFFFu - kHeaderSize) / 4 / channels)
        throw std::runtime_error(path + ": too long for a WAV file");
    const uint32_t blockAlign = uint32_t(channels * 4), dataSize = uint32_t(frames) * blockAlign;

    std::string bytes;
    bytes.reserve(kHeaderSize + dataSize);
    bytes += "RIFF";
    Put32(bytes, kHeaderSize - 8 + dataSize);
    bytes += "WAVE";
    bytes += "fmt ";
    Put32(bytes, kFormatChunkSize);
    Put16(bytes, kIeeeFloat);
    Put16(bytes, uint16_t(channels));
    Put32(bytes, uint32_t(rate));
    Put32(bytes, uint32_t(rate) * blockAlign);
    Put16(bytes, uint16_t(blockAlign));
    Put16(bytes, 32);
    Put16(bytes, 0);  // no extension
    bytes += "fact";
    Put32(bytes, kFactChunkSize);
    Put32(bytes, uint32_t(frames));
    bytes += "data";
    Put32(bytes, dataSize);
    for (size_t f = 0; f < frames; ++f)
        for (const auto& channel : audio.channels) {
            uint32_t bits;
            std::memcpy(&bits, &channel[f], 4);
            Put32(bytes, bits);
        }

    std::ofstream out(path, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + path);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("short write to " + path);
}

}  // namespace vst2host
