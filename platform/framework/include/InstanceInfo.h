#pragma once

#include <cstdint>
#include <string>

// What a format binding hands to the plug-in constructor: the VST2 host callback, the name of the
// Audio Unit view factory class, or nothing.
struct InstanceInfo {
    using HostCallback = intptr_t (*)(void* effect, int32_t opcode, int32_t index, intptr_t value,
                                      void* ptr, float opt);
    HostCallback hostCallback = nullptr;
    std::string cocoaViewFactoryClassName;
};
