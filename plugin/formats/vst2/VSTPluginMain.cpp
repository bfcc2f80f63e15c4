// The two exported entry points. No other symbol leaves the binary (exports.map / Brenvale.def).
#include "VSTEntry.h"

#if defined(_WIN32)
#define BRENVALE_ENTRY extern "C"
#else
#define BRENVALE_ENTRY extern "C" __attribute__((visibility("default")))
#endif

BRENVALE_ENTRY vst2::AEffect* VSTPluginMain(vst2::HostCallback host) {
    return brenvale::CreateVSTInstance(host);
}

// Older hosts look for "main"; C++ reserves that name, so the symbol is given by label.
BRENVALE_ENTRY vst2::AEffect* VSTMainAlias(vst2::HostCallback host) __asm__("main");
BRENVALE_ENTRY vst2::AEffect* VSTMainAlias(vst2::HostCallback host) {
    return brenvale::CreateVSTInstance(host);
}
