#pragma once

#include "Config.h"
#include "IPlugAPIBase.h"
#include "IPlugProcessor.h"
#include "InstanceInfo.h"

// A format base without a host binding: stands in for the format wrappers where none is built,
// and is what tests drive directly.
class IPlugPlain : public IPlugAPIBase, public IPlugProcessor {
public:
    IPlugPlain(const InstanceInfo& info, const Config& config);
    ~IPlugPlain() override;
};
