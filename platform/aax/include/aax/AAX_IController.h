#pragma once
#include "aax/AAX.h"

// The host's side of one instance, handed to it at initialisation. Calls may come from any
// thread; SetSignalLatency also from the render call, when a reset there changes the latency.
class AAX_IController {
public:
    virtual ~AAX_IController() = default;
    virtual AAX_Result GetSampleRate(double* rate) const = 0;
    virtual AAX_Result GetInputStemFormat(uint32_t* stemFormat) const = 0;
    virtual AAX_Result GetOutputStemFormat(uint32_t* stemFormat) const = 0;
    virtual AAX_Result SetSignalLatency(int32_t samples) = 0;
    // The instance tells the host a parameter's new normalized value, and when a user gesture on
    // it begins and ends.
    virtual AAX_Result ParameterChanged(AAX_CParamID id, double normalizedValue) = 0;
    virtual AAX_Result TouchParameter(AAX_CParamID id) = 0;
    virtual AAX_Result ReleaseParameter(AAX_CParamID id) = 0;
};
