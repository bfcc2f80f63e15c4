#pragma once

#include <cstddef>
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
    // (ReadState), every parameter's value equal to its current one. A chunk that does not read,
    // or that TakeHostState refuses, is not equal.
    virtual bool CompareState(const uint8_t* data, size_t size, int startPos) const;
    // Copies a state or bank that a host hands over into chunk; false, copying nothing, when it
    // holds more than the configuration's maxStateBytes (or size bytes are not there).
    bool TakeHostState(const void* data, size_t size, IByteChunk& chunk) const;

private:
    Config mConfig;
};
