#include "IPlugAPIBase.h"

#include <vector>

IPlugAPIBase::IPlugAPIBase(const Config& config)
    : IPluginBase(config.nParams, config.nPresets), mConfig(config) {
    SetIdentity(config);
    SetEditorSize(config.plugWidth, config.plugHeight);
}

IPlugAPIBase::~IPlugAPIBase() = default;

bool IPlugAPIBase::CompareState(const uint8_t* data, int size, int startPos) const {
    if (!data || size < 0) return false;
    IByteChunk chunk;
    chunk.PutBytes(data, size);
    const std::vector<double> current = CurrentValues();
    std::vector<double> values = current;
    return ReadState(chunk, startPos, values) >= 0 && values == current;
}
