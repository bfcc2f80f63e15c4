#pragma once
// Host-side parameter changes on their way to the editor page: any host thread pushes (automation
// from the audio thread and user changes from the interface thread may come at once), the editor
// timer drains. Entry value is in the parameter's own units.
#include "editor/MpscRing.h"

namespace editor {

struct ParamChange {
  int paramIdx = 0;
  double value = 0.0;
};

using HostChangeQueue = MpscRing<ParamChange, 512>;

}  // namespace editor
