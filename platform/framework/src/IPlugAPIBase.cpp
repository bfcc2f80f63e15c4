#include "IPlugAPIBase.h"

IPlugAPIBase::IPlugAPIBase(const Config& config)
    : IPluginBase(config.nParams, config.nPresets), mConfig(config) {
    SetIdentity(config);
    SetEditorSize(config.plugWidth, config.plugHeight);
}

IPlugAPIBase::~IPlugAPIBase() = default;
