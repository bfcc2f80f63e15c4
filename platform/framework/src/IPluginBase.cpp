/*
 * Holds a plug-in's identity, its preset slots and its parameter state. SerializeParams writes one
 * double per parameter in index order. Every read goes into a copy of the current values, which is
 * applied only when the whole read succeeds, and each parameter's change handlers run afterwards.
 * Presets are fixed slots that fill in order, each keeping its own serialized state, and a bank
 * stores a name, a flag and that state for each slot.
 */
#include "IPluginBase.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>

IPluginBase::IPluginBase(int nParams, int nPresets)
    : WebViewEditorDelegate(nParams), mPresets(size_t(nPresets > 0 ? nPresets : 0)) {}

IPluginBase::~IPluginBase() = default;

void IPluginBase::SetIdentity(const Config& config) {
    // Each name is cut to 128 characters.
    mPluginName = config.pluginName.substr(0, 128);
    mProductName = config.productName.substr(0, 128);
    mMfrName = config.mfrName.substr(0, 128);
    mVersion = config.vendorVersion;
    mUniqueID = config.uniqueID;
    mMfrID = config.mfrID;
}

int IPluginBase::GetPluginVersion(bool decimal) const {
    if (!decimal) return mVersion;
    // The version packs the major number in the high 16 bits and the minor and patch numbers in
    // one byte each. For example, 0x00010203 gives 10203.
    const int major = (mVersion >> 16) & 0xFFFF;
    const int minor = (mVersion >> 8) & 0xFF;
    const int patch = mVersion & 0xFF;
    return major * 10000 + minor * 100 + patch;
}

void IPluginBase::OnParamReset(EParamSource source) {
    for (int i = 0; i < NParams(); ++i) {
        // Unlike the editor base, a reset here runs OnParamChange before the UI handler for every
        // parameter.
        OnParamChange(i, source, -1);
        OnParamChangeUI(i, source);
    }
}

bool IPluginBase::SerializeParams(IByteChunk& chunk) const {
    for (int i = 0; i < NParams(); ++i) {
        const double v = GetParam(i)->Value();
        chunk.Put(&v);
    }
    return true;
}

int IPluginBase::ReadParams(const IByteChunk& chunk, int startPos, std::vector<double>& values) const {
    int pos = startPos;
    // The loop stops at the first short read. The -1 returned then makes Restore keep all the
    // current values.
    for (int i = 0; i < NParams() && pos >= 0; ++i) {
        double v = 0.0;
        pos = chunk.Get(&v, pos);
        // A NaN would survive clamping: that parameter keeps its value, as setting it would.
        if (pos >= 0 && !std::isnan(v)) values[size_t(i)] = GetParam(i)->Constrain(v);
    }
    return pos;
}

int IPluginBase::Restore(const IByteChunk& chunk, int startPos, bool raw) {
    std::vector<double> values = CurrentValues();
    // raw selects a plain value run (ReadParams), and otherwise the full state layout (ReadState).
    const int pos = raw ? ReadParams(chunk, startPos, values) : ReadState(chunk, startPos, values);
    if (pos >= 0) SetValues(values);
    // The handlers run even after a failed read, so they see the values as they still stand.
    OnParamReset(kPresetRecall);
    return pos;
}

int IPluginBase::UnserializeState(const IByteChunk& chunk, int startPos) {
    return Restore(chunk, startPos, false);
}

int IPluginBase::UnserializeParams(const IByteChunk& chunk, int startPos) {
    return Restore(chunk, startPos, true);
}

std::vector<double> IPluginBase::CurrentValues() const {
    // Sized to NParams, which ReadParams and SetValues index by.
    std::vector<double> values(static_cast<size_t>(NParams()));
    for (int i = 0; i < NParams(); ++i) values[size_t(i)] = GetParam(i)->Value();
    return values;
}

void IPluginBase::SetValues(const std::vector<double>& values) {
    // Set ignores a NaN and constrains every other value.
    for (int i = 0; i < NParams(); ++i) GetParam(i)->Set(values[size_t(i)]);
}

void IPluginBase::DefaultParamValues() {
    for (int i = 0; i < NParams(); ++i) GetParam(i)->SetToDefault();
}

const char* IPluginBase::GetPresetName(int idx) const {
    const IPreset* preset = GetPreset(idx);
    // An index out of range gives an empty name, never null.
    return preset ? preset->name.c_str() : "";
}

IPluginBase::IPreset* IPluginBase::GetPreset(int idx) {
    return idx >= 0 && idx < NPresets() ? &mPresets[size_t(idx)] : nullptr;
}

const IPluginBase::IPreset* IPluginBase::GetPreset(int idx) const {
    return idx >= 0 && idx < NPresets() ? &mPresets[size_t(idx)] : nullptr;
}

IPluginBase::IPreset* IPluginBase::FirstFreePreset() {
    for (IPreset& preset : mPresets)
        if (!preset.initialized) return &preset;
    return nullptr;
}

void IPluginBase::MakeDefaultPreset(const char* name, int nPresets) {
    // Fills up to nPresets free slots with the current state, stopping when the slots run out. A
    // null name becomes "Empty".
    for (int i = 0; i < nPresets; ++i) {
        IPreset* preset = FirstFreePreset();
        if (!preset) return;
        preset->initialized = true;
        preset->name = std::string(name ? name : "Empty").substr(0, kMaxPresetNameLen);
        preset->chunk.Clear();
        SerializeState(preset->chunk);
    }
}

void IPluginBase::MakePreset(const char* name, ...) {
    IPreset* preset = FirstFreePreset();
    if (!preset) return;
    preset->initialized = true;
    preset->name = std::string(name).substr(0, kMaxPresetNameLen);
    preset->chunk.Clear();
    va_list args;
    va_start(args, name);
    // Takes one argument per parameter in index order: an int for bool, int and enum parameters,
    // and a double for the rest. The caller must match this, since va_arg cannot check it.
    for (int i = 0; i < NParams(); ++i) {
        const IParam::EParamType type = GetParam(i)->Type();
        const bool integral =
            type == IParam::kTypeBool || type == IParam::kTypeInt || type == IParam::kTypeEnum;
        const double v = integral ? double(va_arg(args, int)) : va_arg(args, double);
        preset->chunk.Put(&v);
    }
    va_end(args);
}

bool IPluginBase::RestorePreset(int idx) {
    IPreset* preset = GetPreset(idx);
    if (!preset || !preset->initialized) return false;
    // A position below 1, including the -1 of a failed read, fails the recall and leaves the
    // current index as it was.
    if (UnserializeState(preset->chunk, 0) < 1) return false;
    mCurrentPresetIdx = idx;
    // Sends every parameter's normalized value to the page after the recall.
    OnRestoreState();
    return true;
}

bool IPluginBase::RestorePreset(const char* name) {
    if (!name || !*name) return false;
    // The first slot whose name matches is recalled; a null or empty name never matches.
    for (int i = 0; i < NPresets(); ++i)
        if (mPresets[size_t(i)].name == name) return RestorePreset(i);
    return false;
}

// Overwrites the current slot with the current state; a null name keeps the slot's name.
void IPluginBase::ModifyCurrentPreset(const char* name) {
    IPreset* preset = GetPreset(mCurrentPresetIdx);
    if (!preset) return;
    preset->chunk.Clear();
    SerializeState(preset->chunk);
    if (name) preset->name = std::string(name).substr(0, kMaxPresetNameLen);
}

void IPluginBase::EnsureDefaultPreset() {
    // Gives every unused slot the current state under the name "Empty".
    for (IPreset& preset : mPresets) {
        if (preset.initialized) continue;
        preset.initialized = true;
        preset.name = "Empty";
        preset.chunk.Clear();
        SerializeState(preset.chunk);
    }
}

void IPluginBase::PruneUninitializedPresets() {
    // Drops unused slots and keeps the order of the rest. The current index returns to 0 when it
    // now points past the end.
    std::vector<IPreset> kept;
    for (IPreset& preset : mPresets)
        if (preset.initialized) kept.push_back(std::move(preset));
    mPresets = std::move(kept);
    if (mCurrentPresetIdx >= NPresets()) mCurrentPresetIdx = 0;
}

bool IPluginBase::SerializePresets(IByteChunk& chunk) const {
    for (const IPreset& preset : mPresets) {
        chunk.PutStr(preset.name.c_str());
        // A slot with an empty chunk writes a 0 flag and no state.
        const uint8_t hasChunk = preset.chunk.Size() > 0 ? 1 : 0;
        chunk.Put(&hasChunk);
        if (hasChunk) chunk.PutChunk(preset.chunk);
    }
    return true;
}

int IPluginBase::UnserializePresets(const IByteChunk& chunk, int startPos) {
    // Every entry is read into temporaries first: a bank that fails anywhere changes nothing.
    struct Entry {
        std::string name;
        bool hasState = false;
        std::vector<double> values;
    };
    // One entry is read per existing slot: a longer bank leaves its tail unread, and a shorter one
    // fails the read.
    std::vector<Entry> entries(mPresets.size());
    int pos = startPos;
    for (Entry& entry : entries) {
        std::string name;
        pos = chunk.GetStr(name, pos);
        uint8_t hasChunk = 0;
        if (pos >= 0) pos = chunk.Get(&hasChunk, pos);
        // A flag other than 0 or 1 rejects the whole bank.
        if (pos < 0 || hasChunk > 1) return -1;
        // A name longer than the preset's name field is cut to fit it.
        entry.name = name.substr(0, std::min(name.find('\0'), size_t(kMaxPresetNameLen)));
        entry.hasState = hasChunk == 1;
        if (!entry.hasState) continue;
        entry.values = CurrentValues();
        pos = ReadState(chunk, pos, entry.values);
        if (pos < 0) return -1;
    }

    // Each entry's state is stored as this plug-in writes it, through the parameters; the current
    // preset's recall below sets them all again.
    const std::vector<double> before = CurrentValues();
    for (size_t i = 0; i < entries.size(); ++i) {
        IPreset& preset = mPresets[i];
        preset.name = std::move(entries[i].name);
        if (!entries[i].hasState) continue;
        SetValues(entries[i].values);
        // Only slots that carried state are marked used and rewritten; the others take just the
        // new name.
        preset.initialized = true;
        preset.chunk.Clear();
        SerializeState(preset.chunk);
    }
    // If the current slot can't be recalled, for example because it holds no state, the values
    // from before are put back and the handlers run.
    if (!RestorePreset(mCurrentPresetIdx)) {
        SetValues(before);
        OnParamReset(kPresetRecall);
    }
    return pos;
}
