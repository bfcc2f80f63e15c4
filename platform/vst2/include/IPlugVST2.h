#pragma once
// The framework's VST 2.4 wrapper: owns the effect record a host drives, turns dispatcher
// requests into framework calls, and tells the host about automation, latency and presets.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Config.h"
#include "IByteChunk.h"
#include "IPlugAPIBase.h"
#include "IPlugProcessor.h"
#include "InstanceInfo.h"
#include "vst2/EffectRecord.h"
#include "vst2/Types.h"

class IPlugVST2 : public IPlugAPIBase, public IPlugProcessor {
public:
    // The 8-byte header in front of every chunk handed to or taken from the host.
    static constexpr int32_t kChunkMagic = 0x70666674;
    static constexpr int32_t kChunkVersion = 0x00010000;

    IPlugVST2(const InstanceInfo& info, const Config& config);
    ~IPlugVST2() override;

    vst2::AEffect& GetAEffect() { return mAEffect; }

    // Host notifications.
    void SetLatency(int samples) override;  // also updates initialDelay and reports IO changed
    void InformHostOfPresetChange() override;
    void InformHostOfParamChange(int paramIdx, double normalizedValue) override;
    void BeginInformHostOfParamChangeFromUI(int paramIdx) override;
    void EndInformHostOfParamChangeFromUI(int paramIdx) override;
    bool EditorResizeFromUI(int width, int height, bool needsPlatformResize) override;

    // Calls the host; 0 when there is no host callback.
    intptr_t HostCall(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.f);

private:
    // The record's function pointers.
    static intptr_t VSTDispatcher(vst2::AEffect* effect, int32_t opcode, int32_t index,
                                  intptr_t value, void* ptr, float opt);
    static void VSTProcessReplacing(vst2::AEffect* effect, float** in, float** out, int32_t n);
    static void VSTProcessDoubleReplacing(vst2::AEffect* effect, double** in, double** out,
                                          int32_t n);
    static void VSTProcessAccumulating(vst2::AEffect* effect, float** in, float** out, int32_t n);
    static void VSTSetParameter(vst2::AEffect* effect, int32_t index, float value);
    static float VSTGetParameter(vst2::AEffect* effect, int32_t index);

    intptr_t Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    intptr_t GetChunk(void** data, bool isBank);
    intptr_t SetChunk(const void* data, intptr_t size, bool isBank);
    bool SetSpeakerArrangement(const void* inputs, const void* outputs);
    bool GetParameterProperties(vst2::ParameterProperties* props, int index) const;
    bool GetPinProperties(vst2::PinProperties* props, int index, ERoute direction) const;
    bool StringToParameter(int index, const char* text);
    int CanDo(const char* what) const;
    void IdentifyHost();
    // An editor needs a web view to show it in: none on a platform without one (Windows), none on
    // Linux when the editor program is missing.
    bool HasEditor() const { return HasUI() && HasWebViewFactory(); }
    // The editor timer: the host's idle calls, or else (Linux) a tick in the host's own loop.
    void StartEditorTimer();
    void OnHostIdle();

    // Audio: the host's buffers are copied into ours, which the plug-in may use as working
    // storage; ours are sized when the block size is set, never while processing.
    void ResizeBuffers(int frames);
    template <typename T>
    void ProcessHostBuffers(T** inputs, T** outputs, int nFrames, bool accumulate);  // never throws
    template <typename T>
    void CopyThroughBuffers(T** inputs, T** outputs, int nFrames, bool accumulate);

    vst2::AEffect mAEffect{};
    vst2::ERect mEditRect{};
    vst2::HostCallback mHostCallback = nullptr;
    IByteChunk mChunk;  // what the last get-chunk request handed out; valid until the next one
    std::vector<std::vector<double>> mInputs, mOutputs;
    std::vector<double*> mInputPtrs, mOutputPtrs;
    int mBufferFrames = 0;
    std::shared_ptr<void> mEditorTimer;  // the tick of a host that makes no idle calls, while open
    std::atomic<bool> mHostIdles{false};  // once the host has made one idle call, it drives the editor
    std::mutex mTickMutex;                // one editor tick at a time, never nested
};
