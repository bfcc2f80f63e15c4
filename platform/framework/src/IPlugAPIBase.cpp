#include "IPlugAPIBase.h"

#include <vector>

IPlugAPIBase::IPlugAPIBase(const Config& config)
    : IPluginBase(config.nParams, config.nPresets), mConfig(config) {
    SetIdentity(config);
    SetEditorSize(config.plugWidth, config.plugHeight);
}

IPlugAPIBase::~IPlugAPIBase() = default;

bool IPlugAPIBase::CompareState(const uint8_t* data, size_t size, int startPos) const {
    IByteChunk chunk;
    if (!TakeHostState(data, size, chunk)) return false;
    const std::vector<double> current = CurrentValues();
    std::vector<double> values = current;
    return ReadState(chunk, startPos, values) >= 0 && values == current;
}

bool IPlugAPIBase::TakeHostState(const void* data, size_t size, IByteChunk& chunk) const {
    // Before any copy: what a damaged session costs the host is bounded by the cap, not by its size.
    if (size > size_t(mConfig.maxStateBytes > 0 ? mConfig.maxStateBytes : 0) || (size > 0 && !data)) return false;
    chunk.Clear();
    chunk.PutBytes(data, int(size));
    return true;
}
