#pragma once

// Parameter indices; hosts, the editor page and stored states address parameters by them.
enum EParams {
    kBypass = 0,
    kOversampling,
    kDryWet,
    kReverbLength,
    kDensity,
    kFbkHighPass,
    kFbkLowPass,
    kPreDelay,
    kBitDepth,
    kSampleRate,
    kQuality,
    kInHighPass,
    kInLowPass,
    kNumParams
};
