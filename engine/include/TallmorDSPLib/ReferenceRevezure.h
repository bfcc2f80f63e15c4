#pragma once

#include <array>

#include "DspOld/BiquadAllPass.h"
#include "DspOld/Butterworth.h"
#include "TallmorDSPLib/DelayLine.h"
#include "TallmorDSPLib/EngineConstants.h"
#include "TallmorDSPLib/OnePole.h"
#include "TallmorDSPLib/RandomSource.h"
#include "TallmorDSPLib/RevezureSettings.h"

namespace TallmorDSPLib {

// Feedback delay network reverb: sixteen modulated, filtered and diffused delay lines behind a
// Butterworth "converter" low-pass and a bit-depth quantiser. The plain form, one line after
// another and one sample at a time: the reference that the shipped engine (Revezure) matches
// bit for bit.
//
// Threads: Process, SetNumchans and SetBlockSize run on the audio thread; SetSampleRate never
// overlaps Process. The settings' setters may run on any thread; changed settings are adopted at
// the start of the next sample.
class ReferenceRevezure : public RevezureSettings {
public:
    static constexpr int kMaxDelays = engine::kMaxDelays;
    static constexpr int kAllPassesPerLine = engine::kAllPassesPerLine;

    ReferenceRevezure();
    explicit ReferenceRevezure(RandomSource random);  // for identical modulation in tests
    ~ReferenceRevezure() = default;
    ReferenceRevezure(const ReferenceRevezure&) = delete;
    ReferenceRevezure& operator=(const ReferenceRevezure&) = delete;

    void SetSampleRate(int rate) override;
    void SetNumchans(int chans) override { numChans = chans; }
    void SetBlockSize(int frames) override { blockSize = frames; }
    void Process(double** io, int numFrames) override;
    void ProcessSample(double* frame);
    // Replaces the jitter generator, so that tests can drive an owned engine like a reference one.
    void SetRandomSource(RandomSource source) { random = source; }

    // The quantiser: floor to 2^-bits steps with a dead zone of 1 / (sqrt(1.5) * 2^bits).
    static double Quantise(double x, int bits);
    // The feedback gain for a reverb time: 1 - 1/k with k = trunc(ms / 167).
    static double FeedbackGainFor(double reverbTimeMs) { return engine::FeedbackGainFor(reverbTimeMs); }

    // Audio-thread state.
    std::array<double, kMaxDelays> lineOut{};
    std::array<double, kMaxDelays> lfoPhase{};
    std::array<double, kMaxDelays> lfoRate{};
    std::array<DelayLine, kMaxDelays> lines;
    DelayLine predelayLine;
    std::array<std::array<DspOld::BiquadAllPass<1>, kAllPassesPerLine>, kMaxDelays> allPass;
    DspOld::ButterLowPass<4, 1> resampleFilter;
    std::array<OnePole, kMaxDelays> fbkHighPass{};
    OnePole inHighPass{};
    std::array<OnePole, kMaxDelays> fbkLowPass{};
    OnePole inLowPass{};
    std::array<OnePole, 2> dcBlocker{};

    // A filter tuned at or above the engine's Nyquist frequency passes the signal unchanged.
    bool resampleFilterActive = false;
    std::array<bool, kAllPassesPerLine> allPassActive{};

private:
    void AdoptSettings(bool all);
    void ClearFilterHistories();

    RandomSource random;
};

}  // namespace TallmorDSPLib
