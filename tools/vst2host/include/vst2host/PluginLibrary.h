#pragma once
// A plug-in binary opened for its entry points (dlopen on POSIX, LoadLibrary on Windows).
#include <string>

#include "vst2/EffectRecord.h"

namespace vst2host {

class PluginLibrary {
public:
    explicit PluginLibrary(const std::string& path);  // throws std::runtime_error
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // The exported entry point of that name, or nullptr.
    vst2::EntryProc Entry(const std::string& name = "VSTPluginMain") const;
    // Any exported symbol's address, or nullptr.
    void* Symbol(const std::string& name) const;

private:
    void* handle = nullptr;
};

}  // namespace vst2host
