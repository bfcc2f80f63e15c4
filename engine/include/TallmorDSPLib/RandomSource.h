#pragma once

#include <array>
#include <cstdint>

namespace TallmorDSPLib {

// The engine's own generator: one xorshift stream per delay line, so that drawing takes no lock,
// two engines never share a sequence, and the lines can draw side by side in vectors. Every
// engine given the same source draws the same values.
class RandomSource {
public:
    static constexpr int kStreams = 16;

    explicit RandomSource(std::uint64_t seed);

    // Seeded from the clock and a per-process counter: distinct for every instance.
    static RandomSource FromClock();

    // A draw from 1 to 100 on the given line's stream.
    int Draw(int stream) {
        std::uint64_t& s = state[stream];
        s = Step(s);
        return DrawFrom(s);
    }

    static std::uint64_t Step(std::uint64_t s) {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    // The top 32 bits scaled onto 1..100 by a multiply, not a division (bias below 1e-7).
    static int DrawFrom(std::uint64_t s) { return static_cast<int>(((s >> 32) * 100u) >> 32) + 1; }

    // The stream states, for engines that advance them in vectors.
    std::array<std::uint64_t, kStreams> state;
};

}  // namespace TallmorDSPLib
