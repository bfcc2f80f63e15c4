#pragma once

#include <atomic>

#include "DspOld/Butterworth.h"
#include "TallmorDSPLib/BaseProcessor.h"
#include "TallmorDSPLib/EngineConstants.h"

namespace TallmorDSPLib {

// The settings of a reverb engine and their setters, which may run on any thread beside Process:
// each stores an atomic setting, and those that need filter designs bump a version that the
// audio thread watches, so that it derives the coefficients itself and every sample sees whole
// coefficient sets.
class RevezureSettings : public BaseProcessor {
public:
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

    std::atomic<double> feedbackGain{0.0};
    std::atomic<double> diffusion{0.0};
    std::atomic<double> inHighPassFreq{100.0};
    std::atomic<double> inLowPassFreq{10000.0};
    std::atomic<double> fbkHighPassFreq{100.0};
    std::atomic<double> fbkLowPassFreq{5000.0};
    std::atomic<double> predelayTime{100.0};
    const double inputOffset = engine::kInputOffset;
    std::atomic<double> resampleRate{44100.0};
    std::atomic<int> numDelays{16};
    std::atomic<int> bitDepth{24};

protected:
    ~RevezureSettings() = default;

    struct Designed {  // the settings that the current coefficients were derived from
        double inHighPass = -1, inLowPass = -1, fbkHighPass = -1, fbkLowPass = -1;
        double predelay = -1, resampleRate = -1;

        // Takes now as designed; false if it is and all is not set.
        static bool Changed(bool all, double& designedValue, double now) {
            if (!all && designedValue == now) return false;
            designedValue = now;
            return true;
        }
    };

    bool SettingsPublished() const { return settingsVersion.load(std::memory_order_acquire) != adoptedVersion; }
    void TakeSettingsVersion() { adoptedVersion = settingsVersion.load(std::memory_order_acquire); }
    // The converter low-pass at half the resample rate; false when that is at or above the
    // engine's Nyquist frequency, where the bilinear design would put poles on or outside the unit
    // circle: the signal then passes unfiltered.
    bool DesignResampleFilter(DspOld::ButterLowPass<4, 1>& filter, double rate) const;

    Designed designed;

private:
    void Publish(std::atomic<double>& setting, double value) {
        setting.store(value);
        settingsVersion.fetch_add(1, std::memory_order_release);
    }

    std::atomic<unsigned> settingsVersion{0};
    unsigned adoptedVersion = 0;
};

}  // namespace TallmorDSPLib
