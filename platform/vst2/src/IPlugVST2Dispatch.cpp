// The dispatcher: one case per request a host sends.
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>

#include "IPlugVST2.h"
#include "NumberText.h"
#include "vst2/EffectOpcodes.h"
#include "vst2/SpeakerArrangement.h"

namespace {

// Longest names handed out, NUL included. Hosts give larger buffers than the interface's
// minimum for names (which would cut most names here); value texts stay within the minimum.
constexpr size_t kProgramNameBytes = 64;
constexpr size_t kParamNameBytes = 32;

void CopyText(void* ptr, const char* text, size_t size) {
    if (!ptr) return;
    const size_t n = std::min(std::strlen(text), size - 1);  // cut to fit, always terminated
    std::memcpy(ptr, text, n);
    static_cast<char*>(ptr)[n] = '\0';
}

}  // namespace

intptr_t IPlugVST2::VSTDispatcher(vst2::AEffect* effect, int32_t opcode, int32_t index,
                                  intptr_t value, void* ptr, float opt) {
    if (!effect || !effect->object) return 0;
    IPlugVST2* self = static_cast<IPlugVST2*>(effect->object);
    // An exception crossing into the host's frames would end its process: a request that fails
    // (no memory, say) answers 0, the failure value of every request.
    try {
        if (opcode == vst2::effClose) {
            self->mEditorTimer.reset();
            self->CloseWindow();
            delete self;  // the record lives inside the object and goes with it
            return 1;
        }
        return self->Dispatch(opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;
    }
}

intptr_t IPlugVST2::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    switch (opcode) {
        case vst2::effOpen:
            IdentifyHost();
            OnParamReset(kReset);
            return 0;

        // Programs.
        case vst2::effSetProgram:
            if (value >= 0 && value < NPresets()) RestorePreset(static_cast<int>(value));
            return 0;
        case vst2::effGetProgram:
            return GetCurrentPresetIdx();
        case vst2::effSetProgramName:
            if (ptr) ModifyCurrentPreset(static_cast<const char*>(ptr));
            return 0;
        case vst2::effGetProgramName:
            CopyText(ptr, GetPresetName(GetCurrentPresetIdx()), kProgramNameBytes);
            return 0;
        case vst2::effGetProgramNameIndexed:
            if (index < 0 || index >= NPresets()) return 0;
            CopyText(ptr, GetPresetName(index), kProgramNameBytes);
            return 1;

        // Parameters.
        case vst2::effGetParamLabel:
            if (index < 0 || index >= NParams()) return 0;
            CopyText(ptr, GetParam(index)->GetLabel(), vst2::kMaxParamStrLen);
            return 0;
        case vst2::effGetParamDisplay:
            if (index < 0 || index >= NParams()) return 0;
            CopyText(ptr, GetParam(index)->GetDisplay().c_str(), vst2::kMaxParamStrLen);
            return 0;
        case vst2::effGetParamName:
            if (index < 0 || index >= NParams()) return 0;
            CopyText(ptr, GetParam(index)->GetName(), kParamNameBytes);
            return 0;
        case vst2::effGetParameterProperties:
            return GetParameterProperties(static_cast<vst2::ParameterProperties*>(ptr), index) ? 1 : 0;
        case vst2::effCanBeAutomated:
            return index >= 0 && index < NParams() ? 1 : 0;
        case vst2::effString2Parameter:
            return StringToParameter(index, static_cast<const char*>(ptr)) ? 1 : 0;

        // Audio set-up. The framework takes the value first, then the plug-in resets. A rate or
        // size outside what the chain is built for (zero, negative, NaN, huge) is ignored and the
        // previous one kept.
        case vst2::effSetSampleRate:
            if (!IsSupportedSampleRate(opt)) return 0;
            SetSampleRate(opt);
            OnReset();
            return 0;
        case vst2::effSetBlockSize:
            if (!IsSupportedBlockSize(value)) return 0;
            ResizeBuffers(static_cast<int>(value));
            SetBlockSize(static_cast<int>(value));
            OnReset();
            return 0;
        case vst2::effMainsChanged:
            if (value == 0) OnReset();
            return 0;
        case vst2::effSetProcessPrecision:
            return value == vst2::kProcessPrecision32 || value == vst2::kProcessPrecision64 ? 1 : 0;
        case vst2::effSetSpeakerArrangement:
            return SetSpeakerArrangement(reinterpret_cast<const void*>(value), ptr) ? 1 : 0;
        case vst2::effGetInputProperties:
            return GetPinProperties(static_cast<vst2::PinProperties*>(ptr), index, kInput) ? 1 : 0;
        case vst2::effGetOutputProperties:
            return GetPinProperties(static_cast<vst2::PinProperties*>(ptr), index, kOutput) ? 1 : 0;
        case vst2::effGetTailSize:
            return GetTailSize();
        case vst2::effStartProcess:
        case vst2::effStopProcess:
            return 1;

        // State.
        case vst2::effGetChunk:
            return GetChunk(static_cast<void**>(ptr), index == 0);
        case vst2::effSetChunk:
            return SetChunk(ptr, value, index == 0);

        // Editor.
        case vst2::effEditGetRect:
            if (!ptr || !HasEditor()) return 0;
            *static_cast<vst2::ERect**>(ptr) = &mEditRect;
            return 1;
        case vst2::effEditOpen:
            if (!HasEditor()) return 0;
            // A web view that cannot start (no display, say) would leave an empty frame: say so.
            if (OpenWindow(ptr) && HasWebView()) {
                StartEditorTimer();
                return 1;
            }
            CloseWindow();
            return 0;
        case vst2::effEditClose:
            mEditorTimer.reset();
            CloseWindow();
            return 1;
        case vst2::effEditIdle:
            OnHostIdle();
            return 0;

        // Identity.
        case vst2::effGetEffectName:
            CopyText(ptr, GetPluginName(), vst2::kMaxEffectNameLen);
            return 1;
        case vst2::effGetVendorString:
            CopyText(ptr, GetMfrName(), vst2::kMaxVendorStrLen);
            return 1;
        case vst2::effGetProductString:
            CopyText(ptr, GetProductName(), vst2::kMaxProductStrLen);
            return 1;
        case vst2::effGetVendorVersion:
            return GetPluginVersion(true);
        case vst2::effGetPlugCategory:
            return vst2::kPlugCategEffect;
        case vst2::effGetVstVersion:
            return vst2::kVstVersion;
        case vst2::effCanDo:
            return CanDo(static_cast<const char*>(ptr));

        default:
            return 0;
    }
}

bool IPlugVST2::StringToParameter(int index, const char* text) {
    if (index < 0 || index >= NParams()) return false;
    if (!text) return true;  // the host only asks whether conversion is supported
    IParam* param = GetParam(index);
    double value = 0.0;
    bool found = false;
    for (int i = 0; i < param->NDisplayTexts() && !found; ++i)
        if (std::strcmp(param->GetDisplayTextAtIdx(i, &value), text) == 0) found = true;
    if (!found && !ParseLeadingNumber(text, value)) return false;
    param->Set(value);
    SendParameterValueFromAPI(index, param->Value());
    OnParamChange(index, kHost, -1);
    return true;
}

// Hosts' generic editors show stepped parameters as steps (a switch for an on/off one) from the
// integer range, and each parameter under the name given here.
bool IPlugVST2::GetParameterProperties(vst2::ParameterProperties* props, int index) const {
    if (!props || index < 0 || index >= NParams()) return false;
    const IParam* param = GetParam(index);
    std::memset(props, 0, sizeof *props);
    CopyText(props->label, param->GetName(), sizeof props->label);
    CopyText(props->shortLabel, param->GetName(), sizeof props->shortLabel);
    if (!param->GetStepped()) return true;
    // Steps as shares of 0..1, never an integer range or step: hosts (Ardour among them) take an
    // integer range for the range of the values they send through setParameter.
    props->flags = vst2::kParameterUsesFloatStep;
    if (param->Type() == IParam::kTypeBool) props->flags |= vst2::kParameterIsSwitch;
    props->stepFloat = props->smallStepFloat = props->largeStepFloat =
        static_cast<float>(param->GetStep() / param->GetRange());
    return true;
}

bool IPlugVST2::SetSpeakerArrangement(const void* inputs, const void* outputs) {
    if (!inputs || !outputs) return false;
    const int ins = static_cast<const vst2::SpeakerArrangement*>(inputs)->numChannels;
    const int outs = static_cast<const vst2::SpeakerArrangement*>(outputs)->numChannels;
    for (const auto& io : GetIOConfigs())
        if (io.first == ins && io.second == outs) {
            SetChannelsConnected(kInput, ins);
            SetChannelsConnected(kOutput, outs);
            return true;
        }
    return false;
}

bool IPlugVST2::GetPinProperties(vst2::PinProperties* props, int index, ERoute direction) const {
    if (!props || index < 0 || index >= MaxNChannels(direction)) return false;
    std::memset(props, 0, sizeof *props);
    const int pin = (index % 100) + 1;  // channel counts are tiny; keeps the short label in bounds
    std::snprintf(props->label, sizeof props->label, "%s %d", direction == kInput ? "In" : "Out", pin);
    std::snprintf(props->shortLabel, sizeof props->shortLabel, "%s%d",
                  direction == kInput ? "I" : "O", pin);
    props->flags = vst2::kPinIsActive;
    if (MaxNChannels(direction) == 2) {
        props->flags |= vst2::kPinIsStereo;
        props->arrangementType = vst2::kSpeakerArrStereo;
    } else {
        props->arrangementType = vst2::kSpeakerArrMono;
    }
    return true;
}

int IPlugVST2::CanDo(const char* what) const {
    if (!what) return 0;
    const std::string s(what);
    if (s == "plugAsChannelInsert" || s == "plugAsSend") return 1;
    for (const auto& io : GetIOConfigs())
        if (s == std::to_string(io.first) + "in" + std::to_string(io.second) + "out") return 1;
    if (s == "receiveVstEvents" || s == "receiveVstMidiEvent" || s == "sendVstEvents" ||
        s == "sendVstMidiEvent" || s == "midiProgramNames")
        return -1;  // no MIDI
    return 0;
}
