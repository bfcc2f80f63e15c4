#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "DspOld/Butterworth.h"
#include "TallmorDSPLib/EngineConstants.h"
#include "TallmorDSPLib/OnePole.h"
#include "TallmorDSPLib/RandomSource.h"
#include "TallmorDSPLib/RevezureSettings.h"

namespace TallmorDSPLib {

// Feedback delay network reverb: sixteen modulated, filtered and diffused delay lines behind a
// Butterworth "converter" low-pass and a bit-depth quantiser. The lines run side by side in
// vectors (SSE2, AVX2 or AVX-512, chosen once per block), their state held per line in arrays;
// the output is bit for bit that of ReferenceRevezure given the same settings and draws.
//
// Threads: Process, SetNumchans and SetBlockSize run on the audio thread; SetSampleRate never
// overlaps Process, and allocates only when no Reserve covered the rate. The settings' setters
// may run on any thread; changed settings are adopted at the start of the next block.
class Revezure : public RevezureSettings {
public:
    static constexpr int kMaxDelays = engine::kMaxDelays;
    static constexpr int kAllPassesPerLine = engine::kAllPassesPerLine;

    enum class Path { kAuto, kSse2, kAvx2, kAvx512 };

    Revezure();
    explicit Revezure(RandomSource random);  // for identical modulation in tests
    ~Revezure() = default;
    Revezure(const Revezure&) = delete;
    Revezure& operator=(const Revezure&) = delete;

    // Sizes the storage for every rate up to maxRate; the only call meant to allocate. Storage
    // that has to grow starts the lines afresh, as SetSampleRate does.
    void Reserve(int maxRate);
    // Sets the lengths for the rate and clears what the lines can read; allocates only beyond
    // the reserved rate.
    void SetSampleRate(int rate) override;
    void SetNumchans(int chans) override { numChans = chans; }
    void SetBlockSize(int frames) override { blockSize = frames; }
    void Process(double** io, int numFrames) override;
    void SetRandomSource(RandomSource source) { random = source; }

    // The vector code to run; a path this processor lacks is refused (false) and nothing changes.
    bool SetPath(Path path);
    Path ActivePath() const { return activePath; }
    static bool Supports(Path path);

    // A line's samples, oldest first, as far back as it can be read (tests).
    std::vector<double> LineHistory(int line) const;

    // Audio-thread state, one entry per line where indexed by line. Aligned no further than
    // malloc's guarantee: hosts may construct the plug-in in memory of their own (the vector
    // kernels load and store unaligned).
    using Lanes = std::array<double, kMaxDelays>;
    alignas(16) Lanes lineOut{};
    alignas(16) Lanes lfoPhase{};
    alignas(16) Lanes lfoRate{};
    alignas(16) Lanes interpState{};
    alignas(16) Lanes hpX1{}, hpY1{}, lpX1{}, lpY1{};  // the feedback one-poles' histories
    alignas(16) std::array<Lanes, kAllPassesPerLine> apV1{}, apV2{};
    alignas(16) std::array<std::int32_t, kMaxDelays> writePos{};
    RandomSource random;

    // Coefficients shared by every line: one-poles, and per all-pass stage c and d of
    // (c + d z^-1 + z^-2) / (1 + d z^-1 + c z^-2).
    OnePole fbkHighPass{}, fbkLowPass{};
    std::array<double, kAllPassesPerLine> apC{}, apD{};
    int activeAllPasses = 0;  // the stages below the engine's Nyquist frequency come first

    // The lines: each a power-of-two ring holding as many samples as a line can reach back.
    double* lineRings = nullptr;
    int ringSize = 0;
    int lineLength = 0;  // the length the delay values are scaled by

    // The predelay line: a ring of lineLength samples.
    double* predelay = nullptr;
    int predelayWritePos = 0;
    double predelaySamples = 0;
    double predelayInterp = 0;

    DspOld::ButterLowPass<4, 1> resampleFilter;  // its design; the history is resampleHistory
    std::array<double, 4> resampleHistory{};     // v1, v2 of each section
    bool resampleFilterActive = false;
    OnePole inHighPass{}, inLowPass{};
    std::array<OnePole, 2> dcBlocker{};

private:
    void AdoptSettings(bool all);
    void ClearFilterHistories();
    bool Grow(int rate);  // true: the storage was replaced

    std::vector<double> storage;  // line rings, then the predelay ring
    Path activePath = Path::kAuto;
};

}  // namespace TallmorDSPLib
