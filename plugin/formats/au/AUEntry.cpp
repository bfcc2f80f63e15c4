// The two exported entry points of the component. No other symbol leaves the binary (exports.map).
#include "Brenvale.h"
#include "IPlugAUFactory.h"
#include "MakePlug.h"

#define BRENVALE_ENTRY extern "C" __attribute__((visibility("default")))

IPlugAU* iplug::MakeIPlugAU(void* memory) { return iplug::MakePlug(memory); }

// Audio Component hosts: a record whose functions create the object inside it.
BRENVALE_ENTRY au::PlugInInterface* Brenvale_Factory(const au::ComponentDescription* description) {
    return IPlugAUFactory<Brenvale>::Factory(description);
}

// Component Manager hosts: every call goes to the framework's dispatcher.
BRENVALE_ENTRY au::OSStatus Brenvale_Entry(au::ComponentParameters* params, void* storage) {
    return IPlugAU::IPlugAUEntry(params, storage);
}
