#include "IPlugAPIBase.h"

#include <cmath>
#include <cstring>

IPlugAPIBase::IPlugAPIBase(const Config& config)
    : IPluginBase(config.nParams, config.nPresets), mConfig(config) {
    SetIdentity(config);
    SetEditorSize(config.plugWidth, config.plugHeight);
}

IPlugAPIBase::~IPlugAPIBase() = default;

bool IPlugAPIBase::CompareState(const uint8_t* data, int size, int startPos) const {
    if (!data || startPos < 0 || size < startPos) return false;
    int pos = startPos;
    for (int i = 0; i < NParams(); ++i, pos += int(sizeof(double))) {
        if (size - pos < int(sizeof(double))) return false;
        double stored = 0.0;
        std::memcpy(&stored, data + pos, sizeof stored);
        const float current = static_cast<float>(GetParam(i)->Value());
        if (!(std::fabs(double(current) - stored) < 0.00001)) return false;
    }
    return true;
}
