/*
 * Gives each parameter its name, default, range and display shape; processing reads several of
 * them by value.
 */
#include "Brenvale.h"

// The names are part of every stored state: a state finds its parameters by them.
void Brenvale::InitParams() {
    // ProcessBlock counts a value of 0.5 or more as on and passes the input through.
    GetParam(kBypass)->InitBool("Bypass", false, "", 0, "", "off", "on");
    // Processing reads the index: 1 is 2X, 2 is 4X, 3 picks by how often the host rate fits 192
    // kHz.
    GetParam(kOversampling)->InitEnum("Oversampling", 0, {"None", "2X", "4X", "Auto"}, 0, "");
    // Processing takes its normalized value as the wet share: the default mixes 0.5 wet, 0.5 dry.
    GetParam(kDryWet)->InitPercentage("Dry / Wet", 50., 0., 100., 0, "");
    GetParam(kReverbLength)->InitMilliseconds("Reverb Length", 1000., 500., 10000., 0, "");
    GetParam(kDensity)->InitPercentage("Density", 50., 0., 100., 0, "");
    // The exponential shape spreads knob travel over frequency ratios rather than hertz.
    GetParam(kFbkHighPass)->InitDouble("Fbk. High Pass", 100., 20., 400., 1., "Hz", 0, "",
                                       IParam::ShapeExp(), IParam::kUnitCustom, nullptr);
    GetParam(kFbkLowPass)->InitDouble("Fbk. Low Pass", 5000., 1000., 20000., 1., "Hz", 0, "",
                                      IParam::ShapeExp(), IParam::kUnitCustom, nullptr);
    GetParam(kPreDelay)->InitMilliseconds("Pre delay", 100., 1., 400., 0, "");
    GetParam(kBitDepth)->InitInt("Bit depth", 16, 4, 20, "", 0, "");
    GetParam(kSampleRate)
        ->InitEnum("Sample Rate", 0, {"44100", "22050", "11025", "8000", "4000"}, 0, "");
    GetParam(kQuality)->InitPercentage("Quality", 100., 0., 100., 0, "");
    GetParam(kInHighPass)->InitDouble("In High Pass", 100., 20., 400., 1., "Hz", 0, "",
                                      IParam::ShapeExp(), IParam::kUnitCustom, nullptr);
    GetParam(kInLowPass)->InitDouble("In Low Pass", 5000., 1000., 20000., 1., "Hz", 0, "",
                                     IParam::ShapeExp(), IParam::kUnitCustom, nullptr);
}
