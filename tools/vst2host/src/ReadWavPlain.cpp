// WAV reading without libraries, for the Windows build (Debian ships no MinGW libsndfile).
// Reads PCM 16/24/32-bit and 32-bit float (also in the extensible wrapper).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "vst2host/AudioFile.h"

namespace vst2host {
namespace {

// WAV fields are little-endian; the top byte is widened first so shifting it by 24 stays within
// uint32_t.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

float Sample(const unsigned char* p, int format, int bits) {
    // Format 3 is IEEE float, copied bit for bit; the other formats are signed PCM scaled to [-1,
    // 1).
    if (format == 3) {
        float f;
        std::memcpy(&f, p, 4);
        return f;
    }
    switch (bits) {
        case 16: return static_cast<int16_t>(U16(p)) / 32768.f;
        case 24: {
            // The three bytes fill the top of a 32-bit word, and shifting right by 8 sign-extends:
            // bytes FF FF FF give -1, then -1 / 8388608.
            int32_t v = static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (uint32_t(p[2]) << 24)) >> 8;
            return static_cast<float>(v / 8388608.0);
        }
        default: return static_cast<float>(static_cast<int32_t>(U32(p)) / 2147483648.0);
    }
}

}  // namespace

AudioData ReadWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) || std::memcmp(&bytes[8], "WAVE", 4))
        throw std::runtime_error(path + " is not a WAV file");
    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    // Walks the chunk list; when a chunk appears twice, the later one wins.
    for (size_t pos = 12; pos + 8 <= bytes.size();) {
        const unsigned char* chunk = &bytes[pos];
        const size_t size = U32(chunk + 4);
        // A chunk claiming more bytes than the file holds is clipped to what remains, so a
        // truncated data chunk still reads.
        const size_t avail = std::min(size, bytes.size() - pos - 8);
        if (!std::memcmp(chunk, "fmt ", 4) && avail >= 16) {
            format = U16(chunk + 8);
            channels = U16(chunk + 10);
            rate = U32(chunk + 12);
            bits = U16(chunk + 22);
            // For the extensible format the real format code is the first two bytes of the
            // sub-format GUID.
            if (format == 0xFFFE && avail >= 26) format = U16(chunk + 8 + 24);  // sub-format GUID
        } else if (!std::memcmp(chunk, "data", 4)) {
            data = chunk + 8;
            dataSize = avail;
        }
        // Chunks are padded to even length.
        pos += 8 + size + (size & 1);
    }
    const bool supported = (format == 1 && (bits == 16 || bits == 24 || bits == 32)) ||
                           (format == 3 && bits == 32);
    if (!data || channels < 1 || !supported)
        throw std::runtime_error(path + ": unsupported WAV layout");
    const size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
    // A trailing partial frame is dropped; for example, 10 bytes of 16-bit stereo at 4 bytes a
    // frame give 2 frames.
    const size_t frames = dataSize / frameBytes;
    AudioData audio;
    audio.sampleRate = rate;
    audio.channels.assign(channels, std::vector<float>(frames));
    for (size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            audio.channels[c][f] = Sample(data + f * frameBytes + c * (bits / 8), format, bits);
    return audio;
}

}  // namespace vst2host
