#pragma once
// Host-side parameter changes on their way to the editor page: the host's parameter threads push,
// the editor timer drains. Entry value is in the parameter's own units.
#include "editor/SpscRing.h"

namespace editor {

struct ParamChange {
  int paramIdx = 0;
  double value = 0.0;
};

using HostChangeQueue = SpscRing<ParamChange, 512>;

}  // namespace editor
