#pragma once

#include <cmath>

namespace TallmorDSPLib {

// The numbers both engines compute with, so that they stay bit-identical.
namespace engine {

constexpr int kMaxDelays = 16;
constexpr int kAllPassesPerLine = 10;
constexpr double kQuantiserFactor = 1.224744871391589;  // sqrt(1.5): sets the dead zone
constexpr double kBaseDelay = 28.0;
constexpr int kSpacingNumerator = 139;
constexpr double kModulationDepth = 0.01;
constexpr double kJitterDivisor = 100000.0;
constexpr double kLineTimeMs = 480.0;
constexpr double kAllPassQ = 0.7;
constexpr double kDcBlockerHz = 10.0;
constexpr double kInputOffset = 1e-6;

inline double Spacing(int numLines) { return static_cast<double>(kSpacingNumerator / numLines); }
inline double AllPassHz(int j) { return 100.0 + 990.0 * j; }
inline int LineLength(int rate) { return static_cast<int>(std::ceil(rate * (kLineTimeMs / 1000.0))); }

// The feedback gain for a reverb time: 1 - 1/k with k = trunc(ms / 167).
inline double FeedbackGainFor(double reverbTimeMs) {
    const double k = static_cast<double>(static_cast<long long>(reverbTimeMs / 167.0));
    return 1.0 - 1.0 / k;
}

}  // namespace engine
}  // namespace TallmorDSPLib
