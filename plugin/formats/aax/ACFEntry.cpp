// The binary's one export: the host registers the effects through it. No other symbol leaves the
// binary (exports.map / Brenvale.def).
#include "EffectDescription.h"
#include "aax/AAX_CHostServices.h"

#if defined(_WIN32)
#define BRENVALE_ENTRY extern "C"
#else
#define BRENVALE_ENTRY extern "C" __attribute__((visibility("default")))
#endif

// The host passes its services (may be null) and the collection to fill.
BRENVALE_ENTRY AAX_Result ACFRegisterPlugin(AAX_IHostServices* services, AAX_ICollection* collection) {
    return AAX_RegisterPlugin(services, collection, brenvale::GetEffectDescriptions);
}
