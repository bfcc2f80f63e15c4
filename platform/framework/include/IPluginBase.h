#pragma once

#include <string>
#include <vector>

#include "Config.h"
#include "IByteChunk.h"
#include "WebViewEditorDelegate.h"

// Parameters, product identity and the preset slots of a plug-in.
class IPluginBase : public WebViewEditorDelegate {
public:
    static constexpr int kMaxPresetNameLen = 255;

    struct IPreset {
        bool initialized = false;
        std::string name;  // at most kMaxPresetNameLen bytes
        IByteChunk chunk;
    };

    IPluginBase(int nParams, int nPresets);
    ~IPluginBase() override;

    // Identity.
    const char* GetPluginName() const { return mPluginName.c_str(); }
    const char* GetProductName() const { return mProductName.c_str(); }
    const char* GetMfrName() const { return mMfrName.c_str(); }
    int GetUniqueID() const { return mUniqueID; }
    int GetMfrID() const { return mMfrID; }
    // Packed (major << 16 | minor << 8 | patch), or decimal major * 10000 + minor * 100 + patch.
    int GetPluginVersion(bool decimal) const;
    int GetHost() const { return mHost; }
    void SetHost(int hostID) { mHost = hostID; }

    // Hooks (OnParamChange itself is declared with the editor delegate's hooks).
    void OnParamReset(EParamSource source) override;  // OnParamChange, then OnParamChangeUI, per parameter
    virtual bool SerializeState(IByteChunk& chunk) const { return SerializeParams(chunk); }
    virtual int UnserializeState(const IByteChunk& chunk, int startPos) {
        return UnserializeParams(chunk, startPos);
    }

    // Every parameter's value as a little-endian double, in index order.
    bool SerializeParams(IByteChunk& chunk) const;
    // Reads those doubles into the parameters (rounded and clamped) and notifies all of them.
    // Returns the position after the last one, or -1 when the chunk ends first; parameters for
    // which no bytes remain keep their values.
    int UnserializeParams(const IByteChunk& chunk, int startPos);
    void DefaultParamValues();

    // Presets.
    int NPresets() const { return int(mPresets.size()); }
    int GetCurrentPresetIdx() const { return mCurrentPresetIdx; }
    const char* GetPresetName(int idx) const;
    IPreset* GetPreset(int idx);
    const IPreset* GetPreset(int idx) const;

    // Fills the first nPresets free slots with the current state, named name or "Empty".
    void MakeDefaultPreset(const char* name = nullptr, int nPresets = 1);
    // One value per parameter follows the name: int for bool, int and enum parameters, double
    // otherwise; stored as raw doubles, unrounded and unclamped.
    void MakePreset(const char* name, ...);
    bool RestorePreset(int idx);
    bool RestorePreset(const char* name);
    // Rewrites the current preset's stored state (and its name when one is given).
    void ModifyCurrentPreset(const char* name = nullptr);
    void EnsureDefaultPreset();
    void PruneUninitializedPresets();
    // The VST2 bank: per preset its name, a has-chunk byte and the chunk.
    bool SerializePresets(IByteChunk& chunk) const;
    int UnserializePresets(const IByteChunk& chunk, int startPos);

protected:
    void SetIdentity(const Config& config);

private:
    IPreset* FirstFreePreset();

    std::string mPluginName;
    std::string mProductName;
    std::string mMfrName;
    int mVersion = 0;
    int mUniqueID = 0;
    int mMfrID = 0;
    int mHost = 0;
    std::vector<IPreset> mPresets;
    int mCurrentPresetIdx = 0;
};
