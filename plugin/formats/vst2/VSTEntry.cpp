#include "VSTEntry.h"

#include "Brenvale.h"
#include "MakePlug.h"

namespace brenvale {

vst2::AEffect* CreateVSTInstance(vst2::HostCallback host) {
    // An exception must not cross into the host's frames (it would end the host's process);
    // a null record is how a host learns that creation failed.
    try {
        InstanceInfo info;
        info.hostCallback = reinterpret_cast<InstanceInfo::HostCallback>(host);
        Brenvale* plug = iplug::MakePlug(info);
        plug->EnsureDefaultPreset();
        vst2::AEffect& effect = plug->GetAEffect();
        if (effect.numPrograms <= 0) effect.numPrograms = 1;
        return &effect;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace brenvale
