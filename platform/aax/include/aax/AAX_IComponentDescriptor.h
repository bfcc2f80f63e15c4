#pragma once
#include "aax/AAX.h"
#include "aax/AAX_IPropertyMap.h"

// One processing component of an effect variant: the fields of its render context, its render
// procedure and the properties that go with it. The host owns the descriptor and its maps.
class AAX_IComponentDescriptor {
public:
    virtual ~AAX_IComponentDescriptor() = default;
    // Context fields, each at the given index: the host fills them before every render call.
    virtual AAX_Result AddAudioIn(AAX_CFieldIndex field) = 0;              // float* const*
    virtual AAX_Result AddAudioOut(AAX_CFieldIndex field) = 0;             // float* const*
    virtual AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) = 0;    // int32_t*
    // Storage of `size` bytes per instance that the instance fills (AAX_IEffectParameters::
    // ResetFieldData) before it is first rendered.
    virtual AAX_Result AddPrivateData(AAX_CFieldIndex field, int32_t size) = 0;
    // The host's transport interface (AAX_ITransport*), under a member name.
    virtual AAX_Result AddTransportNode(AAX_CFieldIndex field, const char* name) = 0;
    virtual AAX_Result AddMIDINode(AAX_CFieldIndex field, const char* name, uint32_t mask) = 0;
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;  // nullptr when the host has none to give
    virtual AAX_Result AddProcessProc_Native(AAX_CProcessProc proc, AAX_IPropertyMap* properties) = 0;
};
