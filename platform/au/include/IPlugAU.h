#pragma once
// The framework's Audio Unit (version 2) wrapper: answers the unit's selectors (properties,
// parameters, rendering, state, presets, listeners) on behalf of the plug-in, and serves both ways
// a host opens a component: the plug-in interface record (IPlugAUFactory) and the Component
// Manager entry (IPlugAUEntry).
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Config.h"
#include "IPlugAPIBase.h"
#include "IPlugProcessor.h"
#include "InstanceInfo.h"
#include "au/CallbackList.h"
#include "au/PropertyList.h"
#include "au/Types.h"

class IPlugAU : public IPlugAPIBase, public IPlugProcessor {
public:
    IPlugAU(const InstanceInfo& info, const Config& config);
    ~IPlugAU() override;

    // The host's handle of this instance (the unit that listeners are told about).
    void SetComponentInstance(au::ComponentInstance instance) { mCI = instance; }
    au::ComponentInstance GetComponentInstance() const { return mCI; }
    const std::string& GetCocoaViewFactoryClassName() const { return mCocoaViewClass; }
    bool IsInitialized() const { return mInitialized; }

    // Selector operations. They may throw: the method functions and IPlugAUEntry, through which
    // hosts reach them, turn every exception into a status.
    au::OSStatus DoInitialize();
    au::OSStatus DoUninitialize();
    au::OSStatus DoGetPropertyInfo(au::PropertyID id, au::Scope scope, au::Element element,
                                   uint32_t* outDataSize, uint8_t* outWritable);
    au::OSStatus DoGetProperty(au::PropertyID id, au::Scope scope, au::Element element, void* outData,
                               uint32_t* ioDataSize);
    au::OSStatus DoSetProperty(au::PropertyID id, au::Scope scope, au::Element element,
                               const void* inData, uint32_t inDataSize);
    au::OSStatus DoGetParameter(au::ParameterID id, au::Scope scope, au::Element element,
                                au::ParameterValue* outValue);
    au::OSStatus DoSetParameter(au::ParameterID id, au::Scope scope, au::Element element,
                                au::ParameterValue value);
    au::OSStatus DoReset();
    au::OSStatus DoAddPropertyListener(au::PropertyID id, au::PropertyListenerProc proc, void* userData);
    au::OSStatus DoRemovePropertyListener(au::PropertyID id, au::PropertyListenerProc proc, void* userData,
                                          bool anyUserData);
    au::OSStatus DoRender(au::RenderActionFlags* ioActionFlags, const au::TimeStamp* timeStamp,
                          uint32_t outputBus, uint32_t nFrames, au::AudioBufferList* ioData);
    au::OSStatus DoAddRenderNotify(au::RenderCallback proc, void* userData);
    au::OSStatus DoRemoveRenderNotify(au::RenderCallback proc, void* userData);
    au::OSStatus DoScheduleParameters(const au::ParameterEvent* events, uint32_t nEvents);

    // The class-info state: identity, the current preset's name and the bare plug-in state.
    au::Dictionary* GetState() const;  // a new reference
    au::OSStatus SetState(const au::Dictionary& dict);

    // The editor's view is a Cocoa container view that this object holds until CloseWindow.
    void* OpenWindow(void* parent) override;
    void CloseWindow() override;

    // Host notifications.
    void SetLatency(int samples) override;  // also tells the latency property's listeners
    void InformHostOfPresetChange() override;
    void InformHostOfParamChange(int paramIdx, double normalizedValue) override;  // to event listeners
    const char* GetTrackName() const override { return mTrackName.c_str(); }

    // The method functions of the plug-in interface record: self is the record, the object
    // lives behind its header (IPlugAUFactory).
    static au::OSStatus AUMethodInitialize(void* self);
    static au::OSStatus AUMethodUninitialize(void* self);
    static au::OSStatus AUMethodGetPropertyInfo(void* self, au::PropertyID id, au::Scope scope,
                                                au::Element element, uint32_t* outDataSize,
                                                uint8_t* outWritable);
    static au::OSStatus AUMethodGetProperty(void* self, au::PropertyID id, au::Scope scope,
                                            au::Element element, void* outData, uint32_t* ioDataSize);
    static au::OSStatus AUMethodSetProperty(void* self, au::PropertyID id, au::Scope scope,
                                            au::Element element, const void* inData, uint32_t inDataSize);
    static au::OSStatus AUMethodGetParameter(void* self, au::ParameterID id, au::Scope scope,
                                             au::Element element, au::ParameterValue* outValue);
    static au::OSStatus AUMethodSetParameter(void* self, au::ParameterID id, au::Scope scope,
                                             au::Element element, au::ParameterValue value,
                                             uint32_t bufferOffset);
    static au::OSStatus AUMethodReset(void* self, au::Scope scope, au::Element element);
    static au::OSStatus AUMethodAddPropertyListener(void* self, au::PropertyID id,
                                                    au::PropertyListenerProc proc, void* userData);
    static au::OSStatus AUMethodRemovePropertyListener(void* self, au::PropertyID id,
                                                       au::PropertyListenerProc proc);
    static au::OSStatus AUMethodRemovePropertyListenerWithUserData(void* self, au::PropertyID id,
                                                                   au::PropertyListenerProc proc,
                                                                   void* userData);
    static au::OSStatus AUMethodRender(void* self, au::RenderActionFlags* ioActionFlags,
                                       const au::TimeStamp* timeStamp, uint32_t outputBus,
                                       uint32_t nFrames, au::AudioBufferList* ioData);
    static au::OSStatus AUMethodAddRenderNotify(void* self, au::RenderCallback proc, void* userData);
    static au::OSStatus AUMethodRemoveRenderNotify(void* self, au::RenderCallback proc, void* userData);
    static au::OSStatus AUMethodScheduleParameters(void* self, const au::ParameterEvent* events,
                                                   uint32_t nEvents);

    // The Component Manager dispatcher: storage is this object once the open selector has run.
    static au::OSStatus IPlugAUEntry(au::ComponentParameters* params, void* storage);

private:
    static constexpr int kMaxChannels = 2;

    void NotifyPropertyListeners(au::PropertyID id, au::Scope scope, au::Element element);
    void AllocateRenderBuffers();  // for the maximum frames per slice; never while rendering
    au::OSStatus SetStreamFormat(au::Scope scope, const au::StreamBasicDescription& format);
    au::StreamBasicDescription StreamFormat(au::Scope scope) const;
    au::OSStatus PullInput(au::RenderActionFlags* ioActionFlags, const au::TimeStamp* timeStamp,
                           uint32_t nFrames, const float** channels);
    au::OSStatus RenderAudio(au::RenderActionFlags* ioActionFlags, const au::TimeStamp* timeStamp,
                             uint32_t nFrames, au::AudioBufferList* ioData);
    void SetParameterFromHost(int index, double value);
    au::ParameterInfo MakeParameterInfo(int index);
    au::String* UnitName(int index);  // the parameter's label, held for hosts while the unit lives

    au::ComponentInstance mCI = nullptr;
    void* mEditorView = nullptr;  // the container view (NSView), while the editor is open
    std::string mCocoaViewClass;
    std::string mTrackName;  // the host's context name
    std::atomic<bool> mInitialized{false};  // read by the render call
    std::atomic<bool> mBypassed{false};
    int mChannels[2] = {2, 2};  // stream formats' channel counts, input and output
    uint32_t mInPlace = 1;

    std::atomic<au::RenderCallback> mInputProc{nullptr};
    std::atomic<void*> mInputRefCon{nullptr};
    au::CallbackList<au::PropertyListenerProc> mPropertyListeners;
    au::CallbackList<au::RenderCallback> mRenderNotify;

    struct ReleaseString {
        void operator()(au::String* s) const { au::Release(s); }
    };
    std::once_flag mUnitNamesMade;
    std::vector<std::unique_ptr<au::String, ReleaseString>> mUnitNames;  // one per parameter

    // Render storage, sized for the maximum frames per slice.
    int mBufferFrames = 0;
    std::array<std::vector<float>, kMaxChannels> mInFloat, mOutFloat;
    std::array<std::vector<double>, kMaxChannels> mInDouble, mOutDouble;
    std::array<double*, kMaxChannels> mInPtrs{}, mOutPtrs{};
    struct InputBufferList {
        uint32_t numberBuffers;
        au::AudioBuffer buffers[kMaxChannels];
    } mInputList{};
};

namespace iplug {
// Defined next to the plug-in class: MakePlug's Audio Unit form seen through this base.
IPlugAU* MakeIPlugAU(void* memory);
}  // namespace iplug
