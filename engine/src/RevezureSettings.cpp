/*
 * Designs a fourth-order Butterworth low-pass cutting at half a lower target rate, normalised to
 * the engine's rate.
 */
#include "TallmorDSPLib/RevezureSettings.h"

namespace TallmorDSPLib {

bool RevezureSettings::DesignResampleFilter(DspOld::ButterLowPass<4, 1>& filter, double rate) const {
    DspOld::Spec filterSpec;
    filterSpec.order = 4;
    filterSpec.sampleRate = 1.0;
    filterSpec.cutoffFrequency = rate * 0.5 / sampleRate;
    // 22050 at 44100 gives 0.25; a target at or above the engine rate leaves the filter undesigned
    // and inactive.
    const bool active = filterSpec.cutoffFrequency < 0.5;
    if (active) filter.Setup(filterSpec);
    return active;
}

}  // namespace TallmorDSPLib
