// The unit's properties: what each one holds, in which scope, and who may write it.
#include <dlfcn.h>

#include <cstring>
#include <string>

#include "EHost.h"
#include "IPlugAU.h"

namespace {

// What Shape reports for one property in one scope: the byte size DoGetPropertyInfo hands out, and
// whether DoSetProperty accepts a write, so that info, get and set agree.
struct PropertyShape {
    uint32_t size;
    bool writable;
};

// Size and writability of the properties this unit answers, or false when it has no such property
// in that scope.
bool Shape(au::PropertyID id, au::Scope scope, int nParams, PropertyShape& shape) {
    // Global and input/output scopes are told apart here because most properties answer only one
    // of them; a property that Shape rejects in a scope is an invalid property there.
    const bool global = scope == au::kScopeGlobal;
    const bool io = scope == au::kScopeInput || scope == au::kScopeOutput;
    switch (id) {
        case au::kPropClassInfo: shape = {sizeof(au::Dictionary*), true}; return global;
        case au::kPropSampleRate: shape = {sizeof(double), true}; return io || global;
        case au::kPropParameterList:
            // Only global scope lists parameters: 12 parameters give 12 * sizeof(ParameterID)
            // bytes. Other scopes still succeed with size 0, and DoGetProperty then returns an
            // empty list.
            shape = {global ? uint32_t(sizeof(au::ParameterID) * size_t(nParams)) : 0u, false};
            return true;
        case au::kPropParameterInfo: shape = {sizeof(au::ParameterInfo), false}; return global;
        case au::kPropStreamFormat: shape = {sizeof(au::StreamBasicDescription), true}; return io;
        // Accepted in every scope; DoGetProperty answers it with one element.
        case au::kPropElementCount: shape = {sizeof(uint32_t), false}; return true;
        case au::kPropLatency: shape = {sizeof(double), false}; return global;
        // DoGetPropertyInfo replaces this 0 with the size of the current I/O configurations.
        case au::kPropSupportedNumChannels: shape = {0, false}; return global;  // size from the configs
        case au::kPropMaximumFramesPerSlice: shape = {sizeof(uint32_t), true}; return global;
        case au::kPropParameterValueStrings: shape = {sizeof(au::Array*), false}; return global;
        case au::kPropTailTime: shape = {sizeof(double), false}; return global;
        case au::kPropBypassEffect: shape = {sizeof(uint32_t), true}; return global;
        case au::kPropSetRenderCallback:
            shape = {sizeof(au::RenderCallbackStruct), true};
            // Only input scope, since it names where the unit pulls its input from.
            return scope == au::kScopeInput;
        case au::kPropFactoryPresets: shape = {sizeof(au::Array*), false}; return global;
        case au::kPropContextName: shape = {sizeof(au::String*), true}; return global;
        case au::kPropInPlaceProcessing: shape = {sizeof(uint32_t), true}; return global;
        case au::kPropCocoaUI: shape = {sizeof(au::CocoaViewInfo), false}; return global;
        case au::kPropPresentPreset: shape = {sizeof(au::Preset), true}; return global;
        case au::kPropHostIdentifier: shape = {sizeof(au::HostIdentifier), true}; return global;
        case au::kPropPlugInObject: shape = {sizeof(void*), false}; return global;
        // Anything else is unknown to this unit; each caller turns false into kErrInvalidProperty.
        default: return false;
    }
}

// Fails with kParamErr when the buffer is smaller than T; on success reports sizeof(T) back in
// ioDataSize.
template <typename T>
au::OSStatus Put(void* outData, uint32_t* ioDataSize, const T& value) {
    if (*ioDataSize < sizeof(T)) return au::kParamErr;
    std::memcpy(outData, &value, sizeof(T));
    *ioDataSize = sizeof(T);
    return au::kNoErr;
}

// A null or short input fails; a longer one is accepted and only its first sizeof(T) bytes are
// read. memcpy makes no alignment assumption about inData.
template <typename T>
bool Take(const void* inData, uint32_t inDataSize, T& value) {
    if (!inData || inDataSize < sizeof(T)) return false;
    std::memcpy(&value, inData, sizeof(T));
    return true;
}

// The component bundle that holds this binary: <bundle>/Contents/MacOS/<binary>; else its folder.
std::string BundleLocation() {
    // dladdr on a function of this binary gives the path of the loaded file that holds it.
    Dl_info info{};
    // Empty string when the loader cannot name the file.
    if (!dladdr(reinterpret_cast<void*>(&BundleLocation), &info) || !info.dli_fname) return {};
    std::string path = info.dli_fname;
    // Drops the file name; with no slash at all, nothing is left. For
    // /x/Foo.component/Contents/MacOS/Foo this gives /x/Foo.component/Contents/MacOS.
    path = path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
    const std::string inner = "/Contents/MacOS";
    // The path must be longer than the suffix, so /x/Foo.component/Contents/MacOS becomes
    // /x/Foo.component, while a bare "/Contents/MacOS" stays as it is.
    if (path.size() > inner.size() && path.compare(path.size() - inner.size(), inner.size(), inner) == 0)
        path.erase(path.size() - inner.size());
    return path;
}

// The unit a host shows a parameter's values in; a custom unit is named by the parameter's label.
uint32_t UnitOf(const IParam& p) {
    // The type decides first: a bool, int or enum parameter gets its discrete unit whatever its
    // declared unit is.
    switch (p.Type()) {
        case IParam::kTypeBool: return au::kParamUnitBoolean;
        case IParam::kTypeInt:
        case IParam::kTypeEnum: return au::kParamUnitIndexed;
        default: break;
    }
    switch (p.Unit()) {
        case IParam::kUnitPercentage: return au::kParamUnitPercent;
        case IParam::kUnitMilliseconds: return au::kParamUnitMilliseconds;
        // A non-empty label means a custom unit whose name UnitName supplies; an empty label means
        // generic.
        default: return *p.GetLabel() ? au::kParamUnitCustomUnit : au::kParamUnitGeneric;
    }
}

}  // namespace

// One name per parameter, built once and owned by mUnitNames, so the pointer handed out stays
// valid while this object lives. The index is not checked here; its only caller,
// MakeParameterInfo, is reached from DoGetProperty only after the element is checked against
// NParams.
au::String* IPlugAU::UnitName(int index) {
    // Made when a host first asks: the plug-in defines its parameters after this base is built.
    std::call_once(mUnitNamesMade, [this] {
        // The names are built in a local and moved in at the end, so mUnitNames is assigned only
        // once it is complete.
        std::vector<std::unique_ptr<au::String, ReleaseString>> names;
        names.reserve(size_t(NParams()));
        for (int i = 0; i < NParams(); ++i) names.emplace_back(new au::String(GetParam(i)->GetLabel()));
        mUnitNames = std::move(names);
    });
    return mUnitNames[size_t(index)].get();
}

au::ParameterInfo IPlugAU::MakeParameterInfo(int index) {
    const IParam& p = *GetParam(index);
    au::ParameterInfo info{};
    // The value-initialised array and size - 1 leave the last byte zero, so a long name is cut
    // short and stays terminated.
    std::strncpy(info.name, p.GetName(), sizeof info.name - 1);
    info.unit = UnitOf(p);
    // unitName is borrowed from mUnitNames; it is set only for a custom unit.
    if (info.unit == au::kParamUnitCustomUnit) info.unitName = UnitName(index);
    info.minValue = float(p.GetMin());
    info.maxValue = float(p.GetMax());
    info.defaultValue = float(p.GetDefault());
    // Every parameter is readable, writable and high resolution. cfNameString is a new string on
    // each call and is flagged for the host to release.
    info.flags = au::kParamFlagIsReadable | au::kParamFlagIsWritable | au::kParamFlagIsHighResolution |
                 au::kParamFlagHasCFNameString | au::kParamFlagCFNameRelease;
    // Lets a host ask for kPropParameterValueStrings, which DoGetProperty refuses for a parameter
    // with no display texts.
    if (p.NDisplayTexts() > 0) info.flags |= au::kParamFlagValuesHaveStrings;
    if (p.GetDisplayType() == IParam::kDisplayExp) info.flags |= au::kParamFlagDisplayLogarithmic;
    info.cfNameString = new au::String(p.GetName());  // last: nothing after it may throw
    return info;
}

// Either out pointer may be null, and the host then gets only the other answer.
au::OSStatus IPlugAU::DoGetPropertyInfo(au::PropertyID id, au::Scope scope, au::Element element,
                                        uint32_t* outDataSize, uint8_t* outWritable) {
    PropertyShape shape{};
    if (!Shape(id, scope, NParams(), shape)) return au::kErrInvalidProperty;
    // The size follows the configurations: 3 I/O configurations give 3 * sizeof(ChannelInfo).
    if (id == au::kPropSupportedNumChannels) shape.size = uint32_t(sizeof(au::ChannelInfo) * GetIOConfigs().size());
    // For parameter info, the element is a parameter index and must be below NParams.
    if (id == au::kPropParameterInfo && element >= au::Element(NParams())) return au::kErrInvalidParameter;
    if (outDataSize) *outDataSize = shape.size;
    if (outWritable) *outWritable = shape.writable ? 1 : 0;
    return au::kNoErr;
}

// 32-bit float, one channel per buffer, so a frame in each buffer is 4 bytes. Input scope reads
// mChannels[0]; any other scope reads the output count, mChannels[1].
au::StreamBasicDescription IPlugAU::StreamFormat(au::Scope scope) const {
    au::StreamBasicDescription f{};
    f.sampleRate = GetSampleRate();
    f.formatID = au::kFormatLinearPCM;
    f.formatFlags = au::kFormatFlagIsFloat | au::kFormatFlagIsPacked | au::kFormatFlagIsNonInterleaved;
    f.bytesPerPacket = f.bytesPerFrame = sizeof(float);
    f.framesPerPacket = 1;
    f.channelsPerFrame = uint32_t(mChannels[scope == au::kScopeInput ? 0 : 1]);
    f.bitsPerChannel = 32;
    return f;
}

au::OSStatus IPlugAU::SetStreamFormat(au::Scope scope, const au::StreamBasicDescription& f) {
    // Only float and non-interleaved are required; other flags, such as packed, are ignored.
    const uint32_t flags = au::kFormatFlagIsFloat | au::kFormatFlagIsNonInterleaved;
    if (f.formatID != au::kFormatLinearPCM || (f.formatFlags & flags) != flags || f.bitsPerChannel != 32)
        return au::kErrFormatNotSupported;
    // The rate is checked before any state changes, so a rejected format leaves the unit as it
    // was.
    if (!IsSupportedSampleRate(f.sampleRate)) return au::kErrInvalidPropertyValue;
    const int route = scope == au::kScopeInput ? 0 : 1;
    // The count must lie between 1 and the most the plug-in supports for that direction.
    if (f.channelsPerFrame < 1 || int(f.channelsPerFrame) > MaxNChannels(route == 0 ? kInput : kOutput))
        return au::kErrFormatNotSupported;
    // Setting the same count while initialised succeeds; only a change is refused then. In that
    // refusal the new rate is not applied either.
    if (int(f.channelsPerFrame) != mChannels[route]) {
        if (mInitialized) return au::kErrInitialized;  // the render call reads the counts
        mChannels[route] = int(f.channelsPerFrame);
    }
    // The plug-in is reset only when the rate really changes.
    if (f.sampleRate != GetSampleRate()) {
        SetSampleRate(f.sampleRate);
        OnReset();
    }
    return au::kNoErr;
}

au::OSStatus IPlugAU::DoGetProperty(au::PropertyID id, au::Scope scope, au::Element element,
                                    void* outData, uint32_t* ioDataSize) {
    PropertyShape shape{};
    if (!Shape(id, scope, NParams(), shape)) return au::kErrInvalidProperty;
    // The checks follow Shape, so an unknown property is reported before a null buffer is.
    if (!outData || !ioDataSize) return au::kParamErr;
    // Fixed sizes are checked first, so that nothing handed out is lost to a short buffer.
    if (id != au::kPropParameterList && id != au::kPropSupportedNumChannels && *ioDataSize < shape.size)
        return au::kParamErr;
    switch (id) {
        case au::kPropClassInfo: return Put(outData, ioDataSize, GetState());
        case au::kPropSampleRate: return Put(outData, ioDataSize, GetSampleRate());
        case au::kPropParameterList: {
            // Outside global scope there are no parameters to list: zero bytes, success.
            if (scope != au::kScopeGlobal) {
                *ioDataSize = 0;
                return au::kNoErr;
            }
            // Size check for the variable-length list, which is skipped above.
            if (*ioDataSize < shape.size) return au::kParamErr;
            auto* ids = static_cast<au::ParameterID*>(outData);
            // Parameter IDs are the indices 0 to NParams - 1, the same indices used for parameter
            // info and value strings.
            for (int i = 0; i < NParams(); ++i) ids[i] = au::ParameterID(i);
            *ioDataSize = shape.size;
            return au::kNoErr;
        }
        case au::kPropParameterInfo: {
            if (element >= au::Element(NParams())) return au::kErrInvalidParameter;
            return Put(outData, ioDataSize, MakeParameterInfo(int(element)));
        }
        case au::kPropStreamFormat: return Put(outData, ioDataSize, StreamFormat(scope));
        // Each scope has a single element.
        case au::kPropElementCount: return Put(outData, ioDataSize, uint32_t(1));
        // Samples to seconds: a latency of 64 samples at 48000 Hz is reported as 0.00133 s.
        case au::kPropLatency: return Put(outData, ioDataSize, GetLatency() / GetSampleRate());
        case au::kPropSupportedNumChannels: {
            const auto& configs = GetIOConfigs();
            // Size check for the configurations, which is skipped above.
            if (*ioDataSize < sizeof(au::ChannelInfo) * configs.size()) return au::kParamErr;
            auto* out = static_cast<au::ChannelInfo*>(outData);
            for (size_t i = 0; i < configs.size(); ++i)
                out[i] = {int16_t(configs[i].first), int16_t(configs[i].second)};
            *ioDataSize = uint32_t(sizeof(au::ChannelInfo) * configs.size());
            return au::kNoErr;
        }
        case au::kPropMaximumFramesPerSlice: return Put(outData, ioDataSize, uint32_t(GetBlockSize()));
        case au::kPropParameterValueStrings: {
            if (element >= au::Element(NParams())) return au::kErrInvalidParameter;
            const IParam& p = *GetParam(int(element));
            // Only parameters with display texts have value strings.
            if (p.NDisplayTexts() == 0) return au::kErrInvalidProperty;
            // A new array of new strings on each call; Put hands the pointer out.
            auto* texts = new au::Array;
            for (int i = 0; i < p.NDisplayTexts(); ++i) texts->Append(new au::String(p.GetDisplayTextAtIdx(i)));
            return Put(outData, ioDataSize, texts);
        }
        // Samples to seconds, as for the latency.
        case au::kPropTailTime: return Put(outData, ioDataSize, GetTailSize() / GetSampleRate());
        case au::kPropBypassEffect: return Put(outData, ioDataSize, uint32_t(mBypassed.load() ? 1 : 0));
        case au::kPropSetRenderCallback: return au::kErrInvalidProperty;  // write-only
        case au::kPropFactoryPresets: {
            auto* names = new au::Array;  // the preset number is the position
            for (int i = 0; i < NPresets(); ++i) names->Append(new au::String(GetPresetName(i)));
            return Put(outData, ioDataSize, names);
        }
        case au::kPropContextName:
            return Put(outData, ioDataSize, new au::String(mTrackName));
        case au::kPropInPlaceProcessing: return Put(outData, ioDataSize, mInPlace);
        case au::kPropCocoaUI: {
            // Without a UI the property is not there at all.
            if (!HasUI()) return au::kErrInvalidProperty;
            au::CocoaViewInfo info{};
            // The host is told the enclosing bundle from BundleLocation and the view class name; a
            // new string is made for each on every call.
            info.bundleLocation = new au::String(BundleLocation());
            info.viewClass[0] = new au::String(mCocoaViewClass);
            return Put(outData, ioDataSize, info);
        }
        case au::kPropPresentPreset: {
            // The number is the current preset index, and the name is a new string.
            au::Preset preset{GetCurrentPresetIdx(), new au::String(GetPresetName(GetCurrentPresetIdx()))};
            return Put(outData, ioDataSize, preset);
        }
        case au::kPropHostIdentifier: return au::kErrInvalidProperty;  // write-only
        // The host gets this object's own address.
        case au::kPropPlugInObject: return Put(outData, ioDataSize, static_cast<IPlugAU*>(this));
        default: return au::kErrInvalidProperty;
    }
}

au::OSStatus IPlugAU::DoSetProperty(au::PropertyID id, au::Scope scope, au::Element, const void* inData,
                                    uint32_t inDataSize) {
    PropertyShape shape{};
    // Unknown properties are refused before the writability check, so they get
    // kErrInvalidProperty, not kErrPropertyNotWritable.
    if (!Shape(id, scope, NParams(), shape)) return au::kErrInvalidProperty;
    if (!shape.writable) return au::kErrPropertyNotWritable;
    switch (id) {
        case au::kPropClassInfo: {
            au::Dictionary* dict = nullptr;
            // The pointer must be non-null and of dictionary kind before SetState reads it.
            if (!Take(inData, inDataSize, dict) || !dict || dict->GetKind() != au::Object::Kind::kDictionary)
                return au::kErrInvalidPropertyValue;
            return SetState(*dict);
        }
        case au::kPropSampleRate: {
            // Only rates the chain is built for: a huge one would size the engine's lines for it
            // here and overflow its whole rate.
            double rate = 0;
            if (!Take(inData, inDataSize, rate) || !IsSupportedSampleRate(rate)) return au::kErrInvalidPropertyValue;
            // Set before OnReset, so the reset sees the new rate.
            SetSampleRate(rate);
            OnReset();
            return au::kNoErr;
        }
        case au::kPropStreamFormat: {
            au::StreamBasicDescription format{};
            if (!Take(inData, inDataSize, format)) return au::kErrInvalidPropertyValue;
            return SetStreamFormat(scope, format);
        }
        case au::kPropMaximumFramesPerSlice: {
            uint32_t frames = 0;
            // Frames must be between 1 and 1048576.
            if (!Take(inData, inDataSize, frames) || frames < 1 || frames > (1u << 20))
                return au::kErrInvalidPropertyValue;
            if (mInitialized) return au::kErrInitialized;  // render storage is sized by it
            SetBlockSize(int(frames));
            OnReset();
            return au::kNoErr;
        }
        case au::kPropBypassEffect: {
            uint32_t bypass = 0;
            if (!Take(inData, inDataSize, bypass)) return au::kErrInvalidPropertyValue;
            // Any non-zero value turns bypass on. The flag is atomic because RenderAudio reads it.
            mBypassed.store(bypass != 0);
            OnReset();
            return au::kNoErr;
        }
        case au::kPropSetRenderCallback: {
            au::RenderCallbackStruct callback{};
            if (!Take(inData, inDataSize, callback)) return au::kErrInvalidPropertyValue;
            // The context is stored before the procedure. PullInput loads the procedure first, so
            // a render that sees the new procedure also sees its context. A null procedure makes
            // PullInput return kErrNoConnection.
            mInputRefCon.store(callback.inputProcRefCon);
            mInputProc.store(callback.inputProc);
            return au::kNoErr;
        }
        case au::kPropContextName: {
            au::String* name = nullptr;
            if (!Take(inData, inDataSize, name)) return au::kErrInvalidPropertyValue;
            // A null pointer or an object that is not a string clears the name.
            mTrackName = name && name->GetKind() == au::Object::Kind::kString ? name->Text() : std::string();
            return au::kNoErr;
        }
        case au::kPropInPlaceProcessing:
            // Read straight into mInPlace, whose size decides how many bytes are taken.
            if (!Take(inData, inDataSize, mInPlace)) return au::kErrInvalidPropertyValue;
            return au::kNoErr;
        case au::kPropPresentPreset: {
            au::Preset preset{};
            if (!Take(inData, inDataSize, preset)) return au::kErrInvalidPropertyValue;
            // The number must index a factory preset, and RestorePreset must also succeed.
            if (preset.presetNumber < 0 || preset.presetNumber >= NPresets() || !RestorePreset(preset.presetNumber))
                return au::kErrInvalidPropertyValue;
            return au::kNoErr;
        }
        case au::kPropHostIdentifier: {
            au::HostIdentifier host{};
            if (!Take(inData, inDataSize, host)) return au::kErrInvalidPropertyValue;
            const bool named = host.hostName && host.hostName->GetKind() == au::Object::Kind::kString;
            // A missing or non-string name is passed to LookUpHost as null.
            SetHost(LookUpHost(named ? host.hostName->Text().c_str() : nullptr));
            return au::kNoErr;
        }
        default: return au::kErrInvalidProperty;
    }
}
