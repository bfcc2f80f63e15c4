/*
 * Maps each method selector the wrapper supports to its IPlugAU method function and returns null
 * for every other selector. The Component Manager's CanDo answer consults the same table through
 * Handles.
 */
#include "IPlugAUFactory.h"

au::MethodFunction IPlugAUFactoryBase::Lookup(int16_t selector) {
    switch (selector) {
        // The host casts the pointer back to the selector's prototype in Types.h before calling,
        // so each method function must keep exactly that signature; the cast to void* compiles
        // whatever the signature is.
        case au::kSelectInitialize: return reinterpret_cast<void*>(&IPlugAU::AUMethodInitialize);
        case au::kSelectUninitialize: return reinterpret_cast<void*>(&IPlugAU::AUMethodUninitialize);
        case au::kSelectGetPropertyInfo: return reinterpret_cast<void*>(&IPlugAU::AUMethodGetPropertyInfo);
        case au::kSelectGetProperty: return reinterpret_cast<void*>(&IPlugAU::AUMethodGetProperty);
        case au::kSelectSetProperty: return reinterpret_cast<void*>(&IPlugAU::AUMethodSetProperty);
        case au::kSelectGetParameter: return reinterpret_cast<void*>(&IPlugAU::AUMethodGetParameter);
        case au::kSelectSetParameter: return reinterpret_cast<void*>(&IPlugAU::AUMethodSetParameter);
        case au::kSelectReset: return reinterpret_cast<void*>(&IPlugAU::AUMethodReset);
        case au::kSelectAddPropertyListener:
            return reinterpret_cast<void*>(&IPlugAU::AUMethodAddPropertyListener);
        case au::kSelectRemovePropertyListener:
            return reinterpret_cast<void*>(&IPlugAU::AUMethodRemovePropertyListener);
        case au::kSelectRender: return reinterpret_cast<void*>(&IPlugAU::AUMethodRender);
        case au::kSelectAddRenderNotify: return reinterpret_cast<void*>(&IPlugAU::AUMethodAddRenderNotify);
        case au::kSelectRemoveRenderNotify: return reinterpret_cast<void*>(&IPlugAU::AUMethodRemoveRenderNotify);
        case au::kSelectScheduleParameters: return reinterpret_cast<void*>(&IPlugAU::AUMethodScheduleParameters);
        case au::kSelectRemovePropertyListenerWithUserData:
            return reinterpret_cast<void*>(&IPlugAU::AUMethodRemovePropertyListenerWithUserData);
        default: return nullptr;  // 8, 12, 13, the MIDI selectors (no MIDI input), anything else
    }
}
