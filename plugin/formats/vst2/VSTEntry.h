#pragma once
// What both VST2 entry points do: create one instance and hand its effect record to the host.
#include "vst2/EffectRecord.h"

namespace brenvale {

// Returns nullptr when the instance cannot be created.
vst2::AEffect* CreateVSTInstance(vst2::HostCallback host);

}  // namespace brenvale
