#include "IPlugVST2.h"

#include <algorithm>

#include "EHost.h"
#include "vst2/HostOpcodes.h"
#if defined(BRENVALE_LINUX_WEBVIEW)
#include "webview/HostLoopTimer.h"
#include "webview/LinuxWebView.h"
#endif

namespace {

IPlugVST2* Self(vst2::AEffect* effect) { return static_cast<IPlugVST2*>(effect->object); }

}  // namespace

IPlugVST2::IPlugVST2(const InstanceInfo& info, const Config& config)
    : IPlugAPIBase(config),
      IPlugProcessor(config),
      // The callback travels through InstanceInfo under a format-neutral type of the same ABI.
      mHostCallback(reinterpret_cast<vst2::HostCallback>(info.hostCallback)) {
    SetChannelsConnected(kInput, MaxNChannels(kInput));
    SetChannelsConnected(kOutput, MaxNChannels(kOutput));
#if defined(BRENVALE_LINUX_WEBVIEW)
    // The editor program sits beside the plug-in binary: "<plug-in name>-editor". Without it there
    // is no web view to show, and the host hears so from the record's flags.
    if (config.plugHasUI) {
        std::string program = webview::ProgramBesideThisBinary(config.pluginName + "-editor");
        if (webview::IsProgramFile(program)) SetWebViewFactory(webview::LinuxWebViewFactory(std::move(program)));
    }
#endif

    vst2::AEffect& e = mAEffect;
    e.magic = vst2::kEffectMagic;
    e.dispatcher = VSTDispatcher;
    e.process = VSTProcessAccumulating;
    e.setParameter = VSTSetParameter;
    e.getParameter = VSTGetParameter;
    e.processReplacing = VSTProcessReplacing;
    e.processDoubleReplacing = VSTProcessDoubleReplacing;
    e.numPrograms = config.nPresets;
    e.numParams = config.nParams;
    e.numInputs = MaxNChannels(kInput);
    e.numOutputs = MaxNChannels(kOutput);
    e.flags = vst2::effFlagsCanReplacing | vst2::effFlagsCanDoubleReplacing;
    if (config.plugDoesChunks) e.flags |= vst2::effFlagsProgramChunks;
    if (HasEditor()) e.flags |= vst2::effFlagsHasEditor;
    for (const auto& io : GetIOConfigs())
        if (io.first == 1) e.flags |= vst2::effFlagsCanMono;
    e.initialDelay = config.latency;
    e.ioRatio = 1.f;
    e.object = this;
    e.uniqueID = config.uniqueID;
    e.version = GetPluginVersion(true);

    mEditRect.right = static_cast<int16_t>(config.plugWidth);
    mEditRect.bottom = static_cast<int16_t>(config.plugHeight);
    ResizeBuffers(GetBlockSize());
}

IPlugVST2::~IPlugVST2() = default;

intptr_t IPlugVST2::HostCall(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    return mHostCallback ? mHostCallback(&mAEffect, opcode, index, value, ptr, opt) : 0;
}

void IPlugVST2::IdentifyHost() {
    char name[256] = {};
    HostCall(vst2::audioMasterGetProductString, 0, 0, name);
    name[sizeof name - 1] = '\0';
    SetHost(LookUpHost(name));
}

void IPlugVST2::StartEditorTimer() {
    mEditorTimer.reset();
#if defined(BRENVALE_LINUX_WEBVIEW)
    // Only for hosts that have made no idle call yet; the tick stands down at the first one.
    if (mHostIdles) return;
    auto timer = std::make_shared<webview::HostLoopTimer>(50, [this] {
        if (mHostIdles) return;
        std::unique_lock<std::mutex> lock(mTickMutex, std::try_to_lock);
        if (lock) OnIdleTick();
    });
    if (timer->Running()) mEditorTimer = std::move(timer);
#endif
}

void IPlugVST2::OnHostIdle() {
    mHostIdles = true;
    // A tick already under way (another thread's, or this one's when the host calls back in from a
    // notification the tick sent) finishes alone; the next idle call does the work.
    std::unique_lock<std::mutex> lock(mTickMutex, std::try_to_lock);
    if (lock) OnIdleTick();
}

void IPlugVST2::SetLatency(int samples) {
    IPlugProcessor::SetLatency(samples);
    if (mAEffect.initialDelay == samples) return;
    mAEffect.initialDelay = samples;
    HostCall(vst2::audioMasterIOChanged);
}

void IPlugVST2::InformHostOfPresetChange() { HostCall(vst2::audioMasterUpdateDisplay); }

void IPlugVST2::InformHostOfParamChange(int paramIdx, double normalizedValue) {
    HostCall(vst2::audioMasterAutomate, paramIdx, 0, nullptr, static_cast<float>(normalizedValue));
}

void IPlugVST2::BeginInformHostOfParamChangeFromUI(int paramIdx) {
    HostCall(vst2::audioMasterBeginEdit, paramIdx);
}

void IPlugVST2::EndInformHostOfParamChangeFromUI(int paramIdx) {
    HostCall(vst2::audioMasterEndEdit, paramIdx);
}

bool IPlugVST2::EditorResizeFromUI(int width, int height, bool needsPlatformResize) {
    IPlugAPIBase::EditorResizeFromUI(width, height, needsPlatformResize);
    mEditRect.right = static_cast<int16_t>(width);
    mEditRect.bottom = static_cast<int16_t>(height);
    return HostCall(vst2::audioMasterSizeWindow, width, height) != 0;
}

// Parameters.

// Like the dispatcher, the parameter and processing calls let no exception reach the host: a
// parameter call that fails does nothing (or reads 0), a block that fails comes out silent.

void IPlugVST2::VSTSetParameter(vst2::AEffect* effect, int32_t index, float value) {
    try {
        IPlugVST2* self = Self(effect);
        if (index < 0 || index >= self->NParams()) return;
        IParam* param = self->GetParam(index);
        param->SetNormalized(value);
        self->SendParameterValueFromAPI(index, param->Value());
        self->OnParamChange(index, kHost, -1);
    } catch (...) {
    }
}

float IPlugVST2::VSTGetParameter(vst2::AEffect* effect, int32_t index) {
    try {
        IPlugVST2* self = Self(effect);
        if (index < 0 || index >= self->NParams()) return 0.f;
        return static_cast<float>(self->GetParam(index)->GetNormalized());
    } catch (...) {
        return 0.f;
    }
}

// Audio.

void IPlugVST2::ResizeBuffers(int frames) {
    // Built aside and swapped in: a failed allocation leaves the previous buffers in use.
    const size_t n = size_t(std::max(frames, 1));
    std::vector<std::vector<double>> inputs(size_t(MaxNChannels(kInput)), std::vector<double>(n));
    std::vector<std::vector<double>> outputs(size_t(MaxNChannels(kOutput)), std::vector<double>(n));
    std::vector<double*> inputPtrs, outputPtrs;
    for (auto& b : inputs) inputPtrs.push_back(b.data());
    for (auto& b : outputs) outputPtrs.push_back(b.data());
    mInputs.swap(inputs);
    mOutputs.swap(outputs);
    mInputPtrs.swap(inputPtrs);
    mOutputPtrs.swap(outputPtrs);
    mBufferFrames = int(n);
}

template <typename T>
void IPlugVST2::ProcessHostBuffers(T** inputs, T** outputs, int nFrames, bool accumulate) {
    try {
        CopyThroughBuffers(inputs, outputs, nFrames, accumulate);
    } catch (...) {
        if (accumulate || !outputs) return;
        for (int c = 0; c < MaxNChannels(kOutput); ++c)
            if (outputs[c]) std::fill(outputs[c], outputs[c] + std::max(nFrames, 0), T(0));
    }
}

template <typename T>
void IPlugVST2::CopyThroughBuffers(T** inputs, T** outputs, int nFrames, bool accumulate) {
    const int nIn = MaxNChannels(kInput), nOut = MaxNChannels(kOutput);
    const int connectedIn = NChannelsConnected(kInput), connectedOut = NChannelsConnected(kOutput);
    // A host may bring a longer block than it announced: it is processed in pieces that fit.
    for (int done = 0; done < nFrames;) {
        const int n = std::min(nFrames - done, mBufferFrames);
        for (int c = 0; c < nIn; ++c) {
            double* dst = mInputPtrs[size_t(c)];
            if (c < connectedIn && inputs && inputs[c])
                std::copy(inputs[c] + done, inputs[c] + done + n, dst);
            else
                std::fill(dst, dst + n, 0.0);  // unconnected: silence, the plug-in may write it
        }
        ProcessBlock(mInputPtrs.data(), mOutputPtrs.data(), n);
        for (int c = 0; c < nOut; ++c) {
            if (!outputs || !outputs[c]) continue;
            const double* src = mOutputPtrs[size_t(c)];
            T* dst = outputs[c] + done;
            if (c >= connectedOut) {
                if (!accumulate) std::fill(dst, dst + n, T(0));
            } else if (accumulate) {
                for (int s = 0; s < n; ++s) dst[s] += static_cast<T>(src[s]);
            } else {
                for (int s = 0; s < n; ++s) dst[s] = static_cast<T>(src[s]);
            }
        }
        done += n;
    }
}

void IPlugVST2::VSTProcessReplacing(vst2::AEffect* effect, float** in, float** out, int32_t n) {
    Self(effect)->ProcessHostBuffers(in, out, n, false);
}

void IPlugVST2::VSTProcessDoubleReplacing(vst2::AEffect* effect, double** in, double** out,
                                          int32_t n) {
    Self(effect)->ProcessHostBuffers(in, out, n, false);
}

// The pre-2.4 accumulating call: the output is added to what the host's buffers hold.
void IPlugVST2::VSTProcessAccumulating(vst2::AEffect* effect, float** in, float** out, int32_t n) {
    Self(effect)->ProcessHostBuffers(in, out, n, true);
}
