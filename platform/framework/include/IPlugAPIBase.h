#pragma once

#include <cstdint>

#include "Config.h"
#include "IPluginBase.h"

// The host-facing side that every format wrapper shares.
class IPlugAPIBase : public IPluginBase {
public:
    explicit IPlugAPIBase(const Config& config);
    ~IPlugAPIBase() override;

    const Config& GetConfig() const { return mConfig; }
    bool HasUI() const { return mConfig.plugHasUI; }
    bool DoesStateChunks() const { return mConfig.plugDoesChunks; }

    // Tells the host that the current preset changed; formats override.
    virtual void InformHostOfPresetChange() {}
    // The host's name for the track holding the plug-in; empty unless the format knows it.
    virtual const char* GetTrackName() const { return ""; }
    // Whether a stored chunk holds the current values: read from startPos as a restore reads it
    // (ReadState), every parameter's value equal to its current one. A chunk that does not read
    // is not equal.
    virtual bool CompareState(const uint8_t* data, int size, int startPos) const;

private:
    Config mConfig;
};
