#pragma once
// The one way every format binding creates a plug-in object.
#include <mutex>

#include "InstanceInfo.h"

class Brenvale;

namespace iplug {

// Audio Unit form: constructs in `memory` when it is given (the caller guarantees size and
// alignment for one Brenvale and destroys it in place), otherwise in a fresh allocation.
Brenvale* MakePlug(void* memory);

// Windows form (VST2 and AAX builds): a fresh allocation, constructed under the module-wide
// creation lock so that at most one constructor of this binary runs at a time.
Brenvale* MakePlug(const InstanceInfo& info);

// The module-wide creation lock: created on first use (thread-safe), destroyed at unload.
std::mutex& CreationLock();

}  // namespace iplug
