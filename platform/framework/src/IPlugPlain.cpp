/*
 * A plug-in built from the API base and the default processor, ignoring the instance info.
 */
#include "IPlugPlain.h"

IPlugPlain::IPlugPlain(const InstanceInfo&, const Config& config)
    : IPlugAPIBase(config), IPlugProcessor(config) {}

IPlugPlain::~IPlugPlain() = default;
