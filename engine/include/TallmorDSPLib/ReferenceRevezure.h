#pragma once

#include <array>
#include <atomic>

#include "DspOld/BiquadAllPass.h"
#include "DspOld/Butterworth.h"
#include "TallmorDSPLib/BaseProcessor.h"
#include "TallmorDSPLib/DelayLine.h"
#include "TallmorDSPLib/EngineConstants.h"
#include "TallmorDSPLib/OnePole.h"
#include "TallmorDSPLib/RandomSource.h"

namespace TallmorDSPLib {

// Feedback delay network reverb: sixteen modulated, filtered and diffused delay lines behind a
// Butterworth "converter" low-pass and a bit-depth quantiser. The plain form, one line after
// another and one sample at a time: the reference that the shipped engine (Revezure) matches
// bit for bit.
//
// Threads: Process, SetNumchans and SetBlockSize run on the audio thread; SetSampleRate never
// overlaps Process. Every other setter may run on any thread beside Process: it only stores an
// atomic setting, and the audio thread adopts changed settings at the start of the next sample,
// deriving the filter coefficients there, so every sample sees whole coefficient sets.
class ReferenceRevezure : public BaseProcessor {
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

    void SetNumDelays(int n) { numDelays.store(n); }
    void SetBitDepth(int bits) { bitDepth.store(bits); }
    void SetResampleRate(int hz) { Publish(resampleRate, double(hz)); }
    void SetFbkHighPassFreq(double hz) { Publish(fbkHighPassFreq, hz); }
    void SetFbkLowPassFreq(double hz) { Publish(fbkLowPassFreq, hz); }
    void SetInHighPassFreq(double hz) { Publish(inHighPassFreq, hz); }
    void SetInLowPassFreq(double hz) { Publish(inLowPassFreq, hz); }
    void SetPredelayTime(double delayValue) { Publish(predelayTime, delayValue); }
    void SetReverbTime(double ms);
    void SetDiffusion(double amount) { diffusion.store(amount); }

    // The quantiser: floor to 2^-bits steps with a dead zone of 1 / (sqrt(1.5) * 2^bits).
    static double Quantise(double x, int bits);
    // The feedback gain for a reverb time: 1 - 1/k with k = trunc(ms / 167).
    static double FeedbackGainFor(double reverbTimeMs) { return engine::FeedbackGainFor(reverbTimeMs); }

    // Settings, written by the setters.
    std::atomic<double> feedbackGain{0.0};
    std::atomic<double> diffusion{0.0};
    std::array<double, kMaxDelays> lineOut{};
    std::array<double, kMaxDelays> lfoPhase{};
    std::array<double, kMaxDelays> lfoRate{};
    std::atomic<double> inHighPassFreq{100.0};
    std::atomic<double> inLowPassFreq{10000.0};
    std::atomic<double> fbkHighPassFreq{100.0};
    std::atomic<double> fbkLowPassFreq{5000.0};
    std::atomic<double> predelayTime{100.0};
    const double inputOffset = 1e-6;
    std::atomic<double> resampleRate{44100.0};
    std::atomic<int> numDelays{16};

    // Audio-thread state.
    std::array<DelayLine, kMaxDelays> lines;
    DelayLine predelayLine;
    std::array<std::array<DspOld::BiquadAllPass<1>, kAllPassesPerLine>, kMaxDelays> allPass;
    DspOld::ButterLowPass<4, 1> resampleFilter;
    std::array<OnePole, kMaxDelays> fbkHighPass{};
    OnePole inHighPass{};
    std::array<OnePole, kMaxDelays> fbkLowPass{};
    OnePole inLowPass{};
    std::array<OnePole, 2> dcBlocker{};
    std::atomic<int> bitDepth{24};

    // A filter tuned at or above the engine's Nyquist frequency passes the signal unchanged.
    bool resampleFilterActive = false;
    std::array<bool, kAllPassesPerLine> allPassActive{};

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

    RandomSource random;
    std::atomic<unsigned> settingsVersion{0};
    unsigned adoptedVersion = 0;
    Designed designed;
};

}  // namespace TallmorDSPLib
