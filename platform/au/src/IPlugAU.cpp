/*
 * Carries out the Audio Unit calls for one plug-in instance. DoInitialize accepts the channel
 * counts in mChannels only when they match one of the plug-in's I/O configurations, then sizes the
 * render buffers and sets mInitialized, which DoUninitialize clears. Every host parameter write,
 * single or scheduled, passes through SetParameterFromHost. Property listeners and render
 * notifications live in two CallbackLists that host threads fill and NotifyPropertyListeners
 * walks. State travels as a Dictionary of identity numbers, the preset name and the serialized
 * chunk, and SetState rolls back when the chunk does not read.
 */
#include "IPlugAU.h"

#include <algorithm>

#include "au/Toolbox.h"

IPlugAU::IPlugAU(const InstanceInfo& info, const Config& config)
    : IPlugAPIBase(config), IPlugProcessor(config), mCocoaViewClass(info.cocoaViewFactoryClassName) {
    // mChannels[0] is the input count and mChannels[1] the output count, each at least 1: a
    // plug-in whose MaxNChannels(kInput) is 0 still starts with one input channel.
    mChannels[0] = std::max(1, MaxNChannels(kInput));
    mChannels[1] = std::max(1, MaxNChannels(kOutput));
    SetChannelsConnected(kInput, mChannels[0]);
    SetChannelsConnected(kOutput, mChannels[1]);
}

IPlugAU::~IPlugAU() { CloseWindow(); }

// Initialisation.

au::OSStatus IPlugAU::DoInitialize() {
    const auto& configs = GetIOConfigs();
    // Only an exact pair passes: with configurations {(2,2)} and mChannels {1,2} nothing matches,
    // so initialisation returns kErrFormatNotSupported and mInitialized stays false.
    const bool supported = std::any_of(configs.begin(), configs.end(), [this](const auto& io) {
        return io.first == mChannels[0] && io.second == mChannels[1];
    });
    if (!supported) return au::kErrFormatNotSupported;
    SetChannelsConnected(kInput, mChannels[0]);
    SetChannelsConnected(kOutput, mChannels[1]);
    // Buffers are sized from the block size as it stands at each initialisation, before
    // mInitialized turns true.
    AllocateRenderBuffers();
    mInitialized = true;
    OnParamReset(kReset);
    return au::kNoErr;
}

au::OSStatus IPlugAU::DoUninitialize() {
    mInitialized = false;
    return au::kNoErr;
}

au::OSStatus IPlugAU::DoReset() {
    OnReset();
    return au::kNoErr;
}

void IPlugAU::AllocateRenderBuffers() {
    mBufferFrames = std::max(GetBlockSize(), 1);
    for (int c = 0; c < kMaxChannels; ++c) {
        mInFloat[c].assign(size_t(mBufferFrames), 0.f);
        mOutFloat[c].assign(size_t(mBufferFrames), 0.f);
        mInDouble[c].assign(size_t(mBufferFrames), 0.0);
        mOutDouble[c].assign(size_t(mBufferFrames), 0.0);
        // The pointers are taken after assign, which may reallocate; the in and out pointers refer
        // to the double buffers.
        mInPtrs[c] = mInDouble[c].data();
        mOutPtrs[c] = mOutDouble[c].data();
    }
}

// Parameters, in their own units.

void IPlugAU::SetParameterFromHost(int index, double value) {
    IParam* param = GetParam(index);
    // The value is in the parameter's own units; what is passed on is the parameter's stored value
    // after Set, not the raw argument.
    param->Set(value);
    SendParameterValueFromAPI(index, param->Value());
    OnParamChange(index, kHost, -1);
}

au::OSStatus IPlugAU::DoGetParameter(au::ParameterID id, au::Scope scope, au::Element,
                                     au::ParameterValue* outValue) {
    if (scope != au::kScopeGlobal) return au::kErrInvalidScope;
    if (id >= au::ParameterID(NParams())) return au::kErrInvalidParameter;
    if (!outValue) return au::kParamErr;
    *outValue = static_cast<au::ParameterValue>(GetParam(int(id))->Value());
    return au::kNoErr;
}

au::OSStatus IPlugAU::DoSetParameter(au::ParameterID id, au::Scope scope, au::Element,
                                     au::ParameterValue value) {
    if (scope != au::kScopeGlobal) return au::kErrInvalidScope;
    if (id >= au::ParameterID(NParams())) return au::kErrInvalidParameter;
    SetParameterFromHost(int(id), value);
    return au::kNoErr;
}

// Scheduled events apply at once: the plug-in takes no change inside a block. A ramp lands on
// its end value.
au::OSStatus IPlugAU::DoScheduleParameters(const au::ParameterEvent* events, uint32_t nEvents) {
    // A null event array is an error only with a nonzero count; zero events with a null array
    // succeed.
    if (!events && nEvents) return au::kParamErr;
    for (uint32_t i = 0; i < nEvents; ++i) {
        const au::ParameterEvent& e = events[i];
        // The first bad event stops the loop without undoing earlier ones: with three events where
        // the third has input scope, the first two stay applied and kErrInvalidScope is returned.
        if (e.scope != au::kScopeGlobal) return au::kErrInvalidScope;
        if (e.parameter >= au::ParameterID(NParams())) return au::kErrInvalidParameter;
        const float value = e.eventType == au::kParamEventRamped ? e.eventValues.ramp.endValue
                                                                : e.eventValues.immediate.value;
        SetParameterFromHost(int(e.parameter), value);
    }
    return au::kNoErr;
}

// Listeners and notifications.

au::OSStatus IPlugAU::DoAddPropertyListener(au::PropertyID id, au::PropertyListenerProc proc,
                                            void* userData) {
    if (!proc) return au::kParamErr;
    // Add does not check for duplicates: the same listener added twice takes two slots, and once
    // all 32 slots are used the result is kMemFullErr.
    return mPropertyListeners.Add(id, proc, userData) ? au::kNoErr : au::kMemFullErr;
}

au::OSStatus IPlugAU::DoRemovePropertyListener(au::PropertyID id, au::PropertyListenerProc proc,
                                               void* userData, bool anyUserData) {
    mPropertyListeners.Remove(id, proc, userData, anyUserData);
    return au::kNoErr;
}

au::OSStatus IPlugAU::DoAddRenderNotify(au::RenderCallback proc, void* userData) {
    if (!proc) return au::kParamErr;
    return mRenderNotify.Add(0, proc, userData) ? au::kNoErr : au::kMemFullErr;
}

au::OSStatus IPlugAU::DoRemoveRenderNotify(au::RenderCallback proc, void* userData) {
    mRenderNotify.Remove(0, proc, userData, false);
    return au::kNoErr;
}

void IPlugAU::NotifyPropertyListeners(au::PropertyID id, au::Scope scope, au::Element element) {
    mPropertyListeners.ForEach(id, true, [&](au::PropertyListenerProc proc, void* userData) {
        proc(userData, mCI, id, scope, element);
    });
}

void IPlugAU::SetLatency(int samples) {
    // Compared before the store, so setting 64 when the latency is already 64 notifies no one.
    const bool changed = samples != GetLatency();
    IPlugProcessor::SetLatency(samples);
    if (changed) NotifyPropertyListeners(au::kPropLatency, au::kScopeGlobal, 0);
}

void IPlugAU::InformHostOfPresetChange() {
    NotifyPropertyListeners(au::kPropPresentPreset, au::kScopeGlobal, 0);
}

// The host reads the value itself when it hears of the change.
void IPlugAU::InformHostOfParamChange(int paramIdx, double /*normalizedValue*/) {
    // The host function is imported weakly; without it, or for an index out of range, the change
    // is dropped silently.
    if (!AUEventListenerNotify || paramIdx < 0 || paramIdx >= NParams()) return;
    au::Event event{};
    event.eventType = au::kEventParameterValueChange;
    event.argument.parameter = {mCI, au::ParameterID(paramIdx), au::kScopeGlobal, 0};
    AUEventListenerNotify(nullptr, nullptr, &event);
}

// State.

au::Dictionary* IPlugAU::GetState() const {
    IByteChunk chunk;
    SerializeState(chunk);
    // The dictionary starts with the creator's reference, which the caller receives; if any
    // allocation or Set throws, that reference is released and the exception goes on.
    auto* dict = new au::Dictionary;
    try {
        dict->Set("version", new au::Number(GetPluginVersion(false)));
        dict->Set("type", new au::Number(au::kTypeEffect));
        dict->Set("subtype", new au::Number(uint32_t(GetUniqueID())));
        dict->Set("manufacturer", new au::Number(uint32_t(GetMfrID())));
        dict->Set("name", new au::String(GetPresetName(GetCurrentPresetIdx())));
        dict->Set("data", new au::Data(chunk.GetData(), size_t(chunk.Size())));
    } catch (...) {
        dict->Release();
        throw;
    }
    return dict;
}

au::OSStatus IPlugAU::SetState(const au::Dictionary& dict) {
    // Each key must be present with the right kind: a name stored as a Number makes FindString
    // return null and the state is refused; IDs on both sides pass through uint32_t, so they
    // compare the same way GetState stored them.
    const au::Number* version = dict.FindNumber("version");
    const au::Number* type = dict.FindNumber("type");
    const au::Number* subtype = dict.FindNumber("subtype");
    const au::Number* mfr = dict.FindNumber("manufacturer");
    const au::String* name = dict.FindString("name");
    const au::Data* data = dict.FindData("data");
    if (!version || !type || !subtype || !mfr || !name || !data) return au::kErrInvalidPropertyValue;
    if (type->Value() != au::kTypeEffect || subtype->Value() != uint32_t(GetUniqueID()) ||
        mfr->Value() != uint32_t(GetMfrID()))
        return au::kErrInvalidPropertyValue;
    IByteChunk chunk;
    if (!TakeHostState(data->Bytes().data(), data->Bytes().size(), chunk)) return au::kErrInvalidPropertyValue;

    // A state that does not read leaves the instance as it was: values and current preset.
    IByteChunk before;
    // The snapshot is taken before the first change so that a chunk that fails to read can be
    // undone.
    SerializeState(before);
    const int presetBefore = GetCurrentPresetIdx();

    RestorePreset(name->Text().c_str());
    if (UnserializeState(chunk, 0) < 1) {
        // Rollback restores the preset index and then the snapshot; neither result is checked.
        RestorePreset(presetBefore);
        UnserializeState(before, 0);
        return au::kErrInvalidPropertyValue;
    }
    OnRestoreState();
    return au::kNoErr;
}
