/*
 * Connects the framework's plug-in base to the host's data-model interface. Initialize checks the
 * host's sample rate and stem formats against the plug-in's channel configurations and stores the
 * controller. Until it succeeds, RenderAudio writes silence. Parameters are named to the host by
 * their index as decimal text, which ParamIndex parses back. Host updates reach the plug-in, and
 * the plug-in's own value changes, gestures and latency go to the stored controller when one is
 * set. RenderAudio copies the host's float buffers into two double channels, processes them in
 * pieces of at most kMaxRenderFrames, and converts the result back.
 */
#include "IPlugAAX.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Copies as much of text as fits in size bytes and always terminates; for example "12" into a size
// of 2 gives "1", and a size of 1 gives an empty string.
AAX_Result CopyText(const char* text, char* dst, int32_t size) {
    if (!dst || size <= 0) return AAX_ERROR_NULL_OBJECT;
    const size_t n = std::min(std::strlen(text), size_t(size) - 1);  // cut to fit, terminated
    std::memcpy(dst, text, n);
    dst[n] = '\0';
    return AAX_SUCCESS;
}

// Zeros the first outputs channels for nFrames, skipping a missing buffer list or channel.
void Silence(const AAX_SIPlugRenderInfo& info, int outputs, int nFrames) {
    for (int c = 0; c < outputs; ++c)
        if (info.mAudioOutputs && info.mAudioOutputs[c])
            std::fill(info.mAudioOutputs[c], info.mAudioOutputs[c] + nFrames, 0.f);
}

}  // namespace

IPlugAAX::IPlugAAX(const InstanceInfo&, const Config& config)
    : IPlugAPIBase(config), IPlugProcessor(config) {
    // Both stereo working buffers are allocated at full length here, so rendering never resizes
    // them.
    for (auto* buffers : {mInputs, mOutputs})
        for (int c = 0; c < 2; ++c) buffers[c].assign(size_t(kMaxRenderFrames), 0.0);
}

IPlugAAX::~IPlugAAX() = default;

AAX_Result IPlugAAX::Initialize(AAX_IController* controller) {
    // Cleared first, so a failed or repeated initialization leaves rendering silent.
    mInitialized.store(false);
    if (!controller) return AAX_ERROR_NULL_OBJECT;
    double rate = 0.0;
    uint32_t inStem = 0, outStem = 0;
    if (controller->GetSampleRate(&rate) != AAX_SUCCESS || !IsSupportedSampleRate(rate) ||
        controller->GetInputStemFormat(&inStem) != AAX_SUCCESS ||
        controller->GetOutputStemFormat(&outStem) != AAX_SUCCESS)
        return AAX_ERROR_INVALID_ARGUMENT;
    // The channel counts from the stems must match one configured pair exactly; mono in with
    // stereo out needs the pair (1, 2).
    const int ins = AAX_StemChannelCount(inStem), outs = AAX_StemChannelCount(outStem);
    const auto& configs = GetIOConfigs();
    if (std::find(configs.begin(), configs.end(), std::make_pair(ins, outs)) == configs.end())
        return AAX_ERROR_INVALID_ARGUMENT;
    try {
        mController.store(controller);
        SetChannelsConnected(kInput, ins);
        SetChannelsConnected(kOutput, outs);
        SetSampleRate(rate);
        // Storage for the longest piece a render hands on is sized here, off the audio thread,
        // so that the reset a longer render makes allocates nothing; then the block size is
        // back where it was.
        const int blockSize = GetBlockSize();
        SetBlockSize(kMaxRenderFrames);
        OnReset();
        SetBlockSize(blockSize);
        OnReset();
        // Set last, after rate, channels and storage are in place, so the render call only
        // processes a fully set-up instance.
        mInitialized.store(true);
        return AAX_SUCCESS;
    } catch (...) {
        return AAX_ERROR_UNKNOWN_EXCEPTION;
    }
}

AAX_Result IPlugAAX::Uninitialize() {
    // Cleared before the controller is dropped, so renders that follow go silent.
    mInitialized.store(false);
    mController.store(nullptr);
    try {
        CloseWindow();
        return AAX_SUCCESS;
    } catch (...) {
        return AAX_ERROR_UNKNOWN_EXCEPTION;
    }
}

// Parameters.

int IPlugAAX::ParamIndex(AAX_CParamID id) const {
    // An id is one to four decimal digits, so "12" gives 12 while "1a" and "12345" give -1;
    // leading zeros are accepted, so "007" gives 7.
    if (!id || !*id || std::strlen(id) > 4) return -1;
    int index = 0;
    for (const char* p = id; *p; ++p) {
        if (*p < '0' || *p > '9') return -1;
        index = index * 10 + (*p - '0');
    }
    return index < NParams() ? index : -1;
}

AAX_Result IPlugAAX::GetNumberOfParameters(int32_t* count) const {
    if (!count) return AAX_ERROR_NULL_OBJECT;
    *count = NParams();
    return AAX_SUCCESS;
}

AAX_Result IPlugAAX::GetParameterIDFromIndex(int32_t index, char* id, int32_t size) const {
    if (index < 0 || index >= NParams()) return AAX_ERROR_INVALID_PARAMETER_ID;
    char text[16];
    // The id is the index as decimal text, the inverse of ParamIndex; index 7 gives "7".
    std::snprintf(text, sizeof text, "%d", int(index));
    return CopyText(text, id, size);
}

AAX_Result IPlugAAX::GetParameterName(AAX_CParamID id, char* name, int32_t size) const {
    const int index = ParamIndex(id);
    if (index < 0) return AAX_ERROR_INVALID_PARAMETER_ID;
    return CopyText(GetParam(index)->GetName(), name, size);
}

AAX_Result IPlugAAX::GetParameterNormalizedValue(AAX_CParamID id, double* value) const {
    const int index = ParamIndex(id);
    if (index < 0) return AAX_ERROR_INVALID_PARAMETER_ID;
    if (!value) return AAX_ERROR_NULL_OBJECT;
    *value = GetParam(index)->GetNormalized();
    return AAX_SUCCESS;
}

AAX_Result IPlugAAX::UpdateParameterNormalizedValue(AAX_CParamID id, double value) {
    const int index = ParamIndex(id);
    if (index < 0) return AAX_ERROR_INVALID_PARAMETER_ID;
    if (!(value >= 0.0 && value <= 1.0)) return AAX_ERROR_INVALID_ARGUMENT;  // NaN included
    try {
        IParam* param = GetParam(index);
        // The value is set from the normalized form, the resulting real value goes to
        // SendParameterValueFromAPI, and then OnParamChange runs with kHost as the source.
        param->SetNormalized(value);
        SendParameterValueFromAPI(index, param->Value());
        OnParamChange(index, kHost, -1);
        return AAX_SUCCESS;
    } catch (...) {
        return AAX_ERROR_UNKNOWN_EXCEPTION;
    }
}

// Host notifications.

void IPlugAAX::SetLatency(int samples) {
    // Compared before the base call stores the new value, so the host hears only of real changes,
    // and only when a controller is set.
    const bool changed = samples != GetLatency();
    IPlugProcessor::SetLatency(samples);
    if (AAX_IController* controller = mController.load(); controller && changed)
        controller->SetSignalLatency(samples);
}

void IPlugAAX::InformHostOfParamChange(int paramIdx, double normalizedValue) {
    char id[16];
    // An index outside the parameters yields no id, and nothing is sent.
    if (GetParameterIDFromIndex(paramIdx, id, sizeof id) != AAX_SUCCESS) return;
    if (AAX_IController* controller = mController.load()) controller->ParameterChanged(id, normalizedValue);
}

void IPlugAAX::BeginInformHostOfParamChangeFromUI(int paramIdx) {
    char id[16];
    if (GetParameterIDFromIndex(paramIdx, id, sizeof id) != AAX_SUCCESS) return;
    if (AAX_IController* controller = mController.load()) controller->TouchParameter(id);
}

void IPlugAAX::EndInformHostOfParamChangeFromUI(int paramIdx) {
    char id[16];
    if (GetParameterIDFromIndex(paramIdx, id, sizeof id) != AAX_SUCCESS) return;
    if (AAX_IController* controller = mController.load()) controller->ReleaseParameter(id);
}

void IPlugAAX::SendParamsToHost() {
    // Sends every parameter's current value; SetChunk uses this after a restore.
    for (int i = 0; i < NParams(); ++i) InformHostOfParamChange(i, GetParam(i)->GetNormalized());
}

// Audio.

void IPlugAAX::RenderAudio(const AAX_SIPlugRenderInfo& info, int outputs) {
    // A missing frame-count pointer counts as zero frames, and then nothing, not even silence, is
    // written.
    const int nFrames = info.mNumSamples ? *info.mNumSamples : 0;
    if (nFrames <= 0) return;
    // Not set up for the host's rate and channels: nothing to process with.
    if (!mInitialized.load()) {
        Silence(info, outputs, nFrames);
        return;
    }
    const int connectedIn = NChannelsConnected(kInput);
    // Only outputs that are both connected and served by this render variant are written.
    const int connectedOut = std::min(NChannelsConnected(kOutput), outputs);
    try {
        // A longer block than any before: the block size follows it and the plug-in resets.
        const int longest = std::min(nFrames, kMaxRenderFrames);  // the pieces handed on
        // The block size only grows. With a limit of 1024, blocks of 256 and then 1024 frames
        // reset twice, and a later 512 does nothing. Initialize already sized storage for
        // kMaxRenderFrames.
        if (longest > GetBlockSize()) {
            SetBlockSize(longest);
            OnReset();
        }
        double* ins[2] = {mInputs[0].data(), mInputs[1].data()};
        double* outs[2] = {mOutputs[0].data(), mOutputs[1].data()};
        for (int done = 0; done < nFrames;) {
            // With a limit of 1024, 2500 frames go through as pieces of 1024, 1024 and 452.
            const int n = std::min(nFrames - done, kMaxRenderFrames);
            for (int c = 0; c < 2; ++c) {
                // Inputs beyond the connected count, or a missing input list, read as zeros; only
                // channels 0 and 1 are ever fed.
                const float* src = c < connectedIn && info.mAudioInputs ? info.mAudioInputs[c] : nullptr;
                if (src)
                    std::copy(src + done, src + done + n, ins[c]);
                else
                    std::fill(ins[c], ins[c] + n, 0.0);  // unconnected: silence the plug-in may write
            }
            ProcessBlock(ins, outs, n);
            for (int c = 0; c < connectedOut; ++c) {
                float* dst = info.mAudioOutputs ? info.mAudioOutputs[c] : nullptr;
                if (!dst) continue;
                // Each piece lands at offset done in the host's buffer, narrowed from double to
                // float.
                for (int s = 0; s < n; ++s) dst[done + s] = static_cast<float>(outs[c][s]);
            }
            done += n;
        }
    } catch (...) {
        // Nothing may unwind into the host's render thread: the block goes out silent.
        Silence(info, outputs, nFrames);
    }
}
