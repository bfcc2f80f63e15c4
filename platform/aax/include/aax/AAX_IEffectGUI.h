#pragma once
#include "aax/AAX.h"
#include "aax/AAX_IEffectParameters.h"

// The editor of one instance. The host makes it with the editor procedure, connects it to the
// instance's data model, then gives it a native parent view (or nullptr to close it).
class AAX_IEffectGUI {
public:
    virtual ~AAX_IEffectGUI() = default;
    virtual AAX_Result Initialize(AAX_IEffectParameters* effect) = 0;
    virtual AAX_Result SetViewContainer(void* nativeParent) = 0;
    virtual AAX_Result GetViewSize(int32_t* width, int32_t* height) const = 0;
    virtual AAX_Result TimerWakeup() = 0;  // the host's periodic user-interface tick
};
