#pragma once
// The framework's AAX data-model base: the setup record a plug-in fills per variant, the static
// description of one variant from it, and the render context and procedure every variant uses.
#include <cstddef>

#include "aax/AAX.h"
#include "aax/AAX_IEffectDescriptor.h"
#include "aax/AAX_IEffectParameters.h"
#include "aax/AAX_ITransport.h"

class AAX_CIPlugParameters;

// One variant's settings, built with these defaults and then filled.
struct AAX_SIPlugSetupInfo {
    static constexpr int kMaxAdditionalMIDINodes = 15;
    static constexpr int kMaxAuxOutputStems = 32;

    bool mNeedsGlobalMIDI = false;
    const char* mGlobalMIDINodeName = "GlobalMIDI";
    uint32_t mGlobalMIDIEventMask = 0xFFFF;
    bool mNeedsInputMIDI = false;
    const char* mInputMIDINodeName = "InputMIDI";
    uint32_t mInputMIDIChannelMask = 0xFFFF;
    int mNumAdditionalInputMIDINodes = 0;
    bool mNeedsOutputMIDI = false;
    const char* mOutputMIDINodeName = "OutputMIDI";
    uint32_t mOutputMIDIChannelMask = 0xFFFF;
    bool mNeedsTransport = false;
    const char* mTransportMemberName = "Transport";
    int mNumMeters = 0;
    const AAX_CTypeID* mMeterIDs = nullptr;
    int mNumAuxOutputStems = 0;
    uint32_t mHybridInputStemFormat = AAX_eStemFormat_None;
    uint32_t mHybridOutputStemFormat = AAX_eStemFormat_None;
    uint32_t mInputStemFormat = AAX_eStemFormat_Mono;
    uint32_t mOutputStemFormat = AAX_eStemFormat_Mono;
    bool mUseHostGeneratedGUI = false;
    bool mCanBypass = true;
    bool mWantsSideChain = false;
    AAX_CTypeID mManufacturerID = 0x6E6F6E65;  // 'none'
    AAX_CTypeID mProductID = 0x6E6F6E65;
    AAX_CTypeID mPluginID = 0x6E6F6E65;
    AAX_CTypeID mAudioSuiteID = 0x6E6F6E65;
    int32_t mLatency = 0;
};

// The render context of one instance. The host fills every field the component declared, at its
// index, before each render call.
struct AAX_SIPlugRenderInfo {
    float* const* mAudioInputs;
    float* const* mAudioOutputs;
    int32_t* mNumSamples;
    AAX_CIPlugParameters* const* mPrivateData;  // the instance, written by ResetFieldData
    AAX_ITransport* const* mTransport;
    const void* mInputMIDINode;  // declared only for plug-ins that take MIDI
};

#define AAX_PLUG_FIELD(member) \
    static_cast<AAX_CFieldIndex>(offsetof(AAX_SIPlugRenderInfo, member) / sizeof(void*))

class AAX_CIPlugParameters : public AAX_IEffectParameters {
public:
    // The most output channels a variant may have.
    static constexpr int kMaxOutputs = 8;

    // Describes one variant: its processing component, context fields, transport node and
    // properties, added to the effect. Raises AAX_ResultException when a host call fails or the
    // output stem has more than kMaxOutputs channels.
    static AAX_Result StaticDescribe(AAX_IEffectDescriptor* effect, const AAX_SIPlugSetupInfo& setup);
    // The render procedure of a variant with this many output channels; nullptr beyond kMaxOutputs.
    static AAX_CProcessProc RenderProcedure(int outputs);

    AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size) const override;

protected:
    // One instance's render call, on the audio thread; must not throw. outputs: the channels of the
    // variant's output stem, the buffers the host hands over whatever state the instance is in.
    virtual void RenderAudio(const AAX_SIPlugRenderInfo& info, int outputs) = 0;

private:
    template <int kOutputs>
    static void StaticRenderAudio(void* const instancesBegin[], const void* instancesEnd);
};
