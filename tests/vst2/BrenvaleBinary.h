#pragma once
// Opens the real plug-in binary the way a host does: load, entry point, effOpen.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// The chunk header the plug-in puts in front of every program and bank state.
inline std::vector<uint8_t> ChunkHeader() { return {0x74, 0x66, 0x66, 0x70, 0x00, 0x00, 0x01, 0x00}; }

// The program (bank false) or bank chunk as the host receives it; empty when none is given.
inline std::vector<uint8_t> GetChunk(vst2host::HostInstance& h, bool bank) {
    void* data = nullptr;
    const intptr_t size = h.Dispatch(vst2::effGetChunk, bank ? 0 : 1, 0, &data);
    if (size <= 0 || !data) return {};
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

}  // namespace vst2test
