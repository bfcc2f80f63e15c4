/*
 * Loads a plug-in shared library with the platform loader, looks up exported symbols and unloads
 * the library on destruction.
 */
#include "vst2host/PluginLibrary.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace vst2host {

PluginLibrary::PluginLibrary(const std::string& path) {
#ifdef _WIN32
    handle = reinterpret_cast<void*>(LoadLibraryA(path.c_str()));
    if (!handle)
        throw std::runtime_error("cannot load " + path + " (error " +
                                 std::to_string(GetLastError()) + ")");
#else
    // RTLD_LOCAL: a plug-in must not lend its symbols to the host or to another plug-in.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* err = dlerror();
        throw std::runtime_error("cannot load " + path + ": " + (err ? err : "unknown error"));
    }
#endif
}

// Function pointers taken from the library are invalid once it is unloaded.
PluginLibrary::~PluginLibrary() {
#ifdef _WIN32
    FreeLibrary(reinterpret_cast<HMODULE>(handle));
#else
    dlclose(handle);
#endif
}

// Both loaders return null for a missing symbol, so Entry then yields a null entry point, which
// HostInstance rejects.
void* PluginLibrary::Symbol(const std::string& name) const {
#ifdef _WIN32
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle), name.c_str()));
#else
    return dlsym(handle, name.c_str());
#endif
}

vst2::EntryProc PluginLibrary::Entry(const std::string& name) const {
    return reinterpret_cast<vst2::EntryProc>(Symbol(name));
}

}  // namespace vst2host
