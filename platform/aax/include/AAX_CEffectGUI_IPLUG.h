#pragma once
// The framework's AAX editor: shows the instance's own editor in the host's parent view.
#include "aax/AAX_IEffectGUI.h"

class IPlugAAX;

class AAX_CEffectGUI_IPLUG : public AAX_IEffectGUI {
public:
    ~AAX_CEffectGUI_IPLUG() override;

    // Connects to an instance made by this binary; refuses anything else.
    AAX_Result Initialize(AAX_IEffectParameters* effect) override;
    AAX_Result SetViewContainer(void* nativeParent) override;
    AAX_Result GetViewSize(int32_t* width, int32_t* height) const override;
    AAX_Result TimerWakeup() override;

private:
    IPlugAAX* mPlug = nullptr;
    bool mOpen = false;
};
