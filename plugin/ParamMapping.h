#pragma once

#include <atomic>
#include <cmath>

#include "BrenvaleParams.h"
#include "IEditorDelegate.h"

namespace brenvale {

// Hands parameter paramIdx's current value to the matching engine setter. A template over the
// engine so the same code drives the reverb and, in tests, a call recorder. Runs on whatever thread
// delivers the change: no lock, no allocation. Oversampling asks for a reset only when its value
// differs from chainOverSampling, the value the audio chain was last set up with (NaN: none yet).
template <class Engine>
void MapParamToEngine(const IEditorDelegate& params, int paramIdx, Engine& engine,
                      std::atomic<bool>& resetPending, const std::atomic<double>& chainOverSampling) {
    if (paramIdx < kOversampling || paramIdx >= kNumParams) return;  // Bypass, out of range
    const IParam& param = *params.GetParam(paramIdx);
    const double value = param.Value();
    switch (paramIdx) {
        case kOversampling:
            // Hosts re-send unchanged values; a reset for one would cut the tail for nothing.
            if (!(value == chainOverSampling.load())) resetPending.store(true);
            break;
        case kDryWet: break;  // read by the audio chain every block
        case kReverbLength: engine.SetReverbTime(value); break;
        case kDensity: engine.SetDiffusion(param.GetNormalized()); break;
        case kFbkHighPass: engine.SetFbkHighPassFreq(value); break;
        case kFbkLowPass: engine.SetFbkLowPassFreq(value); break;
        case kPreDelay: engine.SetPredelayTime(value); break;
        case kBitDepth: engine.SetBitDepth(int(value)); break;
        case kSampleRate: {
            static constexpr int kRates[] = {44100, 22050, 11025, 8000, 4000};
            for (int i = 0; i < 5; ++i) {
                if (value == double(i)) {
                    engine.SetResampleRate(kRates[i]);
                    break;
                }
            }
            break;
        }
        case kQuality:
            engine.SetNumDelays(int(std::floor(param.GetNormalized() * 12.0) + 4.0));
            break;
        case kInHighPass: engine.SetInHighPassFreq(value); break;
        case kInLowPass: engine.SetInLowPassFreq(value); break;
        default: break;
    }
}

}  // namespace brenvale
