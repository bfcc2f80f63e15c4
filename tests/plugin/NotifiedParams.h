#pragma once
// Whether a restore passed every parameter through the mapping itself: ForgetNotifications gives
// every engine setting that the mapping writes a value that no mapping writes and clears the reset
// flag; afterwards ExpectAllNotified finds each setting as the mapping of its parameter's current
// value leaves it, and a reset pending (Oversampling's mark). Bypass and Dry / Wet reach nothing
// there. For a plug-in whose chain was never set up, where any pass of Oversampling asks a reset.
#include <gtest/gtest.h>

#include <atomic>
#include <limits>

#include "Brenvale.h"
#include "ParamMapping.h"

inline void ForgetNotifications(Brenvale& plug) {
    TallmorDSPLib::Revezure& engine = plug.reverb;
    for (std::atomic<double>* setting :
         {&engine.feedbackGain, &engine.diffusion, &engine.inHighPassFreq, &engine.inLowPassFreq,
          &engine.fbkHighPassFreq, &engine.fbkLowPassFreq, &engine.predelayTime, &engine.resampleRate})
        setting->store(std::numeric_limits<double>::quiet_NaN());
    engine.numDelays.store(-1);
    engine.bitDepth.store(-1);
    plug.resetPending.store(false);
}

inline void ExpectAllNotified(const Brenvale& plug) {
    TallmorDSPLib::Revezure mapped;
    std::atomic<bool> reset{false};
    const std::atomic<double> noChain{std::numeric_limits<double>::quiet_NaN()};
    for (int i = 0; i < kNumParams; ++i) brenvale::MapParamToEngine(plug, i, mapped, reset, noChain);
    const TallmorDSPLib::Revezure& engine = plug.reverb;
    EXPECT_EQ(engine.feedbackGain.load(), mapped.feedbackGain.load()) << "Reverb Length";
    EXPECT_EQ(engine.diffusion.load(), mapped.diffusion.load()) << "Density";
    EXPECT_EQ(engine.fbkHighPassFreq.load(), mapped.fbkHighPassFreq.load()) << "Fbk. High Pass";
    EXPECT_EQ(engine.fbkLowPassFreq.load(), mapped.fbkLowPassFreq.load()) << "Fbk. Low Pass";
    EXPECT_EQ(engine.predelayTime.load(), mapped.predelayTime.load()) << "Pre delay";
    EXPECT_EQ(engine.bitDepth.load(), mapped.bitDepth.load()) << "Bit depth";
    EXPECT_EQ(engine.resampleRate.load(), mapped.resampleRate.load()) << "Sample Rate";
    EXPECT_EQ(engine.numDelays.load(), mapped.numDelays.load()) << "Quality";
    EXPECT_EQ(engine.inHighPassFreq.load(), mapped.inHighPassFreq.load()) << "In High Pass";
    EXPECT_EQ(engine.inLowPassFreq.load(), mapped.inLowPassFreq.load()) << "In Low Pass";
    EXPECT_TRUE(plug.resetPending.load()) << "Oversampling";
}
