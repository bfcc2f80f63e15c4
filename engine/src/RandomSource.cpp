#include "TallmorDSPLib/RandomSource.h"

#include <atomic>
#include <chrono>

namespace TallmorDSPLib {

namespace {

// splitmix64: spreads nearby seeds (consecutive clock readings, counters) over the whole state.
std::uint64_t Mix(std::uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

RandomSource::RandomSource(std::uint64_t seed) {
    for (int i = 0; i < kStreams; ++i) {
        state[i] = Mix(seed + 0x632BE59BD9B4E019ull * std::uint64_t(i + 1));
        if (state[i] == 0) state[i] = 0x2545F4914F6CDD1Dull;  // xorshift must not start at 0
    }
}

RandomSource RandomSource::FromClock() {
#ifdef BRENVALE_FIXED_SEED
    // Test builds: every instance of every format draws the same modulation, so that renders
    // through different binaries can be compared sample for sample.
    return RandomSource(BRENVALE_FIXED_SEED);
#else
    static std::atomic<std::uint64_t> instances{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return RandomSource(static_cast<std::uint64_t>(now) ^ Mix(instances.fetch_add(1) + 1));
#endif
}

}  // namespace TallmorDSPLib
