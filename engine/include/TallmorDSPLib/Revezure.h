#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "DspOld/Butterworth.h"
#include "TallmorDSPLib/BaseProcessor.h"
#include "TallmorDSPLib/EngineConstants.h"
#include "TallmorDSPLib/OnePole.h"
#include "TallmorDSPLib/RandomSource.h"

namespace TallmorDSPLib {

// Feedback delay network reverb: sixteen modulated, filtered and diffused delay lines behind a
// Butterworth "converter" low-pass and a bit-depth quantiser. The lines run side by side in
// vectors (SSE2, AVX2 or AVX-512, chosen once per block), their state held per line in arrays;
// the output is bit for bit that of ReferenceRevezure given the same settings and draws.
//
// Threads: Process, SetNumchans and SetBlockSize run on the audio thread; SetSampleRate never
// overlaps Process, and allocates only when no Reserve covered the rate. Every other setter may
// run on any thread beside Process: it only stores an atomic setting, and the audio thread adopts
// changed settings at the start of the next block.
class Revezure : public BaseProcessor {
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

    void SetNumDelays(int n) { numDelays.store(n); }
    void SetBitDepth(int bits) { bitDepth.store(bits); }
    void SetResampleRate(int hz) { Publish(resampleRate, double(hz)); }
    void SetFbkHighPassFreq(double hz) { Publish(fbkHighPassFreq, hz); }
    void SetFbkLowPassFreq(double hz) { Publish(fbkLowPassFreq, hz); }
    void SetInHighPassFreq(double hz) { Publish(inHighPassFreq, hz); }
    void SetInLowPassFreq(double hz) { Publish(inLowPassFreq, hz); }
    void SetPredelayTime(double delayValue) { Publish(predelayTime, delayValue); }
    void SetReverbTime(double ms) { feedbackGain.store(engine::FeedbackGainFor(ms)); }
    void SetDiffusion(double amount) { diffusion.store(amount); }

    // A line's samples, oldest first, as far back as it can be read (tests).
    std::vector<double> LineHistory(int line) const;

    // Settings, written by the setters.
    std::atomic<double> feedbackGain{0.0};
    std::atomic<double> diffusion{0.0};
    std::atomic<double> inHighPassFreq{100.0};
    std::atomic<double> inLowPassFreq{10000.0};
    std::atomic<double> fbkHighPassFreq{100.0};
    std::atomic<double> fbkLowPassFreq{5000.0};
    std::atomic<double> predelayTime{100.0};
    std::atomic<double> resampleRate{44100.0};
    std::atomic<int> numDelays{16};
    std::atomic<int> bitDepth{24};

    // Audio-thread state, one entry per line where indexed by line.
    using Lanes = std::array<double, kMaxDelays>;
    alignas(64) Lanes lineOut{};
    alignas(64) Lanes lfoPhase{};
    alignas(64) Lanes lfoRate{};
    alignas(64) Lanes interpState{};
    alignas(64) Lanes hpX1{}, hpY1{}, lpX1{}, lpY1{};  // the feedback one-poles' histories
    alignas(64) std::array<Lanes, kAllPassesPerLine> apV1{}, apV2{};
    alignas(64) std::array<std::int32_t, kMaxDelays> writePos{};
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
    struct Designed {  // the settings that the current coefficients were derived from
        double inHighPass = -1, inLowPass = -1, fbkHighPass = -1, fbkLowPass = -1;
        double predelay = -1, resampleRate = -1;
    };

    void Publish(std::atomic<double>& setting, double value) {
        setting.store(value);
        settingsVersion.fetch_add(1, std::memory_order_release);
    }
    void AdoptSettings(bool all);
    void DesignResampleFilter(double rate);
    bool Grow(int rate);  // true: the storage was replaced

    std::vector<double> storage;  // line rings, then the predelay ring
    Path activePath = Path::kAuto;
    std::atomic<unsigned> settingsVersion{0};
    unsigned adoptedVersion = 0;
    Designed designed;
};

}  // namespace TallmorDSPLib
