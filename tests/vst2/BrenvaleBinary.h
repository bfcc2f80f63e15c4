#pragma once
// Opens the real plug-in binary the way a host does: load, entry point, effOpen.
#include <memory>
#include <string>

#include "vst2/EffectOpcodes.h"
#include "vst2host/HostInstance.h"
#include "vst2host/PluginLibrary.h"

namespace vst2test {

inline vst2host::PluginLibrary& Library() {
    static vst2host::PluginLibrary library(BRENVALE_VST2_PATH);
    return library;
}

inline std::unique_ptr<vst2host::HostInstance> Open(const char* entry = "VSTPluginMain") {
    auto host = std::make_unique<vst2host::HostInstance>(Library().Entry(entry));
    host->Dispatch(vst2::effOpen);
    return host;
}

inline float Get(vst2host::HostInstance& h, int index) {
    return h.Effect()->getParameter(h.Effect(), index);
}

inline void Set(vst2host::HostInstance& h, int index, float value) {
    h.Effect()->setParameter(h.Effect(), index, value);
}

}  // namespace vst2test
