#pragma once

#include <cstdint>

namespace TallmorDSPLib {

// The engine's own generator: a per-instance xorshift, so that drawing takes no lock and two
// engines never share a sequence. Draws are non-negative 31-bit values, like rand().
class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed);

    // Seeded from the clock and a per-process counter: distinct for every instance.
    static RandomSource FromClock();

    int Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<int>(state >> 33);
    }

private:
    std::uint64_t state;
};

}  // namespace TallmorDSPLib
