#pragma once
#include "aax/AAX.h"

// The host's transport, read by the render call.
class AAX_ITransport {
public:
    virtual ~AAX_ITransport() = default;
    virtual AAX_Result IsTransportPlaying(bool* playing) const = 0;
    virtual AAX_Result GetCurrentTempo(double* bpm) const = 0;
};
