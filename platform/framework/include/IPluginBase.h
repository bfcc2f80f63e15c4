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
    // Reads one state from startPos without touching the parameters: values holds one entry per
    // parameter, the current values on entry, and on success what the state gives each of them
    // (rounded and clamped). Returns the position after the state, or -1 when it doesn't read
    // whole; values is then unspecified.
    virtual int ReadState(const IByteChunk& chunk, int startPos, std::vector<double>& values) const {
        return ReadParams(chunk, startPos, values);
    }
    // A restore: applies the state read by ReadState only when it reads whole, and notifies every
    // parameter either way. Returns ReadState's result.
    int UnserializeState(const IByteChunk& chunk, int startPos);

    // Every parameter's value as a little-endian double, in index order.
    bool SerializeParams(IByteChunk& chunk) const;
    // Reads those doubles as ReadState does; -1 when the chunk ends before the last one.
    int ReadParams(const IByteChunk& chunk, int startPos, std::vector<double>& values) const;
    // A restore of those doubles: all of them, or none when the chunk ends first.
    int UnserializeParams(const IByteChunk& chunk, int startPos);
    void DefaultParamValues();
    std::vector<double> CurrentValues() const;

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
    // The VST2 bank: per preset its name, a has-chunk byte and the chunk. Reading takes the whole
    // bank or, when any entry fails to read, changes nothing and returns -1.
    bool SerializePresets(IByteChunk& chunk) const;
    int UnserializePresets(const IByteChunk& chunk, int startPos);

protected:
    void SetIdentity(const Config& config);

private:
    IPreset* FirstFreePreset();
    int Restore(const IByteChunk& chunk, int startPos, bool raw);
    void SetValues(const std::vector<double>& values);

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
