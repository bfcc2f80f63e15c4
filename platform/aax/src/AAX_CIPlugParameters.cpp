/*
 * Describes the plug-in to the host and routes the host's render calls back to instances.
 * StaticDescribe declares one processing component. Its context holds the audio buffers, the frame
 * count, a private-data slot and optional MIDI and transport nodes, and its properties come from
 * the setup info. ResetFieldData writes the instance's own pointer into that slot. The render
 * procedure, picked by output channel count, reads the pointer back from each context and calls
 * that instance's RenderAudio.
 */
#include "AAX_CIPlugParameters.h"

#include <cstring>

#include "aax/AAX_Exception.h"

AAX_Result AAX_CIPlugParameters::StaticDescribe(AAX_IEffectDescriptor* effect,
                                                const AAX_SIPlugSetupInfo& setup) {
    // Failures here leave as AAX_ResultException, which AAX_RegisterPlugin turns back into the
    // carried result.
    if (!effect) throw AAX_ResultException(AAX_ERROR_NULL_OBJECT);
    AAX_IComponentDescriptor* component = effect->NewComponentDescriptor();
    if (!component) throw AAX_ResultException(AAX_ERROR_NULL_OBJECT);

    AAX_CheckedResult err;
    err = component->AddAudioIn(AAX_PLUG_FIELD(mAudioInputs));
    err = component->AddAudioOut(AAX_PLUG_FIELD(mAudioOutputs));
    err = component->AddAudioBufferLength(AAX_PLUG_FIELD(mNumSamples));
    // The slot holds exactly one instance pointer; ResetFieldData fills it and StaticRenderAudio
    // reads it.
    err = component->AddPrivateData(AAX_PLUG_FIELD(mPrivateData),
                                    static_cast<int32_t>(sizeof(AAX_CIPlugParameters*)));
    if (setup.mNeedsInputMIDI)
        err = component->AddMIDINode(AAX_PLUG_FIELD(mInputMIDINode), setup.mInputMIDINodeName,
                                     setup.mInputMIDIChannelMask);
    if (setup.mNeedsTransport)
        err = component->AddTransportNode(AAX_PLUG_FIELD(mTransport), setup.mTransportMemberName);

    AAX_IPropertyMap* properties = component->NewPropertyMap();
    if (!properties) throw AAX_ResultException(AAX_ERROR_NULL_OBJECT);
    err = properties->AddProperty(AAX_eProperty_LatencyContribution, setup.mLatency);
    err = properties->AddProperty(AAX_eProperty_InputStemFormat,
                                  static_cast<AAX_CPropertyValue>(setup.mInputStemFormat));
    err = properties->AddProperty(AAX_eProperty_OutputStemFormat,
                                  static_cast<AAX_CPropertyValue>(setup.mOutputStemFormat));
    err = properties->AddProperty(AAX_eProperty_CanBypass, setup.mCanBypass ? 1 : 0);
    err = properties->AddProperty(AAX_eProperty_VariantMarker, 1);
    // The transport node and the transport property are both driven by the same setup flag, so
    // they are declared together or not at all.
    if (setup.mNeedsTransport) err = properties->AddProperty(AAX_eProperty_UsesTransport, 1);
    // A hybrid stem format is declared only when one is set; AAX_eStemFormat_None means none.
    if (setup.mHybridInputStemFormat != AAX_eStemFormat_None)
        err = properties->AddProperty(AAX_eProperty_HybridInputStemFormat,
                                      static_cast<AAX_CPropertyValue>(setup.mHybridInputStemFormat));
    if (setup.mHybridOutputStemFormat != AAX_eStemFormat_None)
        err = properties->AddProperty(AAX_eProperty_HybridOutputStemFormat,
                                      static_cast<AAX_CPropertyValue>(setup.mHybridOutputStemFormat));
    err = properties->AddProperty(AAX_eProperty_ManufacturerID,
                                  static_cast<AAX_CPropertyValue>(setup.mManufacturerID));
    err = properties->AddProperty(AAX_eProperty_ProductID,
                                  static_cast<AAX_CPropertyValue>(setup.mProductID));
    err = properties->AddProperty(AAX_eProperty_PlugInID_Native,
                                  static_cast<AAX_CPropertyValue>(setup.mPluginID));
    err = properties->AddProperty(AAX_eProperty_PlugInID_AudioSuite,
                                  static_cast<AAX_CPropertyValue>(setup.mAudioSuiteID));
    // The procedure is picked by the output stem's channel count. A stereo output gives 2 and so
    // StaticRenderAudio<2>. A count above kMaxOutputs gets no procedure, and the description fails
    // with an invalid-argument result.
    const AAX_CProcessProc render = RenderProcedure(AAX_StemChannelCount(setup.mOutputStemFormat));
    if (!render) throw AAX_ResultException(AAX_ERROR_INVALID_ARGUMENT);
    err = component->AddProcessProc_Native(render, properties);
    err = effect->AddComponent(component);
    return AAX_SUCCESS;
}

// The context does not say how many output buffers it holds: each variant's procedure knows.
template <int kOutputs>
void AAX_CIPlugParameters::StaticRenderAudio(void* const instancesBegin[], const void* instancesEnd) {
    // The host passes a range of context pointers, one per instance. A context whose private-data
    // slot is still empty is skipped, so that instance renders nothing.
    for (void* const* it = instancesBegin; it != instancesEnd; ++it) {
        const auto* info = static_cast<const AAX_SIPlugRenderInfo*>(*it);
        if (!info || !info->mPrivateData || !*info->mPrivateData) continue;
        (*info->mPrivateData)->RenderAudio(*info, kOutputs);
    }
}

AAX_CProcessProc AAX_CIPlugParameters::RenderProcedure(int outputs) {
    // Entry i renders i outputs, so the table runs from 0 to kMaxOutputs.
    static constexpr AAX_CProcessProc kProcedures[kMaxOutputs + 1] = {
        StaticRenderAudio<0>, StaticRenderAudio<1>, StaticRenderAudio<2>, StaticRenderAudio<3>, StaticRenderAudio<4>,
        StaticRenderAudio<5>, StaticRenderAudio<6>, StaticRenderAudio<7>, StaticRenderAudio<8>};
    return outputs >= 0 && outputs <= kMaxOutputs ? kProcedures[outputs] : nullptr;
}

AAX_Result AAX_CIPlugParameters::ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size) const {
    // Fields other than the private-data slot are left to the host and answered with success.
    if (field != AAX_PLUG_FIELD(mPrivateData)) return AAX_SUCCESS;
    // A buffer smaller than a pointer cannot hold the instance and is refused.
    if (!data || size < sizeof(AAX_CIPlugParameters*)) return AAX_ERROR_INVALID_ARGUMENT;
    const AAX_CIPlugParameters* self = this;
    // The pointer's bytes are copied, so the host's buffer needs no particular alignment.
    std::memcpy(data, &self, sizeof self);
    return AAX_SUCCESS;
}
