/*
 * Connects the host's editor calls to an IPlugAAX instance. Initialize finds that instance behind
 * the data model it is given. SetViewContainer opens or closes the plug-in's window in the host's
 * parent view. TimerWakeup passes the idle tick on only while a window is open. mOpen records
 * whether a window is up, so the destructor and every reopen close it first.
 */
#include "AAX_CEffectGUI_IPLUG.h"

#include "IPlugAAX.h"

AAX_CEffectGUI_IPLUG::~AAX_CEffectGUI_IPLUG() {
    if (mPlug && mOpen) mPlug->CloseWindow();
}

AAX_Result AAX_CEffectGUI_IPLUG::Initialize(AAX_IEffectParameters* effect) {
    // When the data model is not an IPlugAAX the cast yields null, and every later call answers
    // with a null-object result.
    mPlug = dynamic_cast<IPlugAAX*>(effect);
    return mPlug ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_CEffectGUI_IPLUG::SetViewContainer(void* nativeParent) {
    if (!mPlug) return AAX_ERROR_NULL_OBJECT;
    try {
        if (mOpen) mPlug->CloseWindow();
        mOpen = false;
        if (!nativeParent) return AAX_SUCCESS;
        // Without a web view on this platform the editor would be an empty frame: say so.
        mOpen = mPlug->OpenWindow(nativeParent) && mPlug->HasWebView();
        // A window that opened without a web view is closed again, so nothing stays attached to
        // the host's parent view.
        if (!mOpen) mPlug->CloseWindow();
        return mOpen ? AAX_SUCCESS : AAX_ERROR_UNIMPLEMENTED;
    } catch (...) {
        mOpen = false;
        return AAX_ERROR_UNKNOWN_EXCEPTION;
    }
}

AAX_Result AAX_CEffectGUI_IPLUG::GetViewSize(int32_t* width, int32_t* height) const {
    if (!mPlug) return AAX_ERROR_NULL_OBJECT;
    if (!width || !height) return AAX_ERROR_NULL_OBJECT;
    *width = mPlug->GetEditorWidth();
    *height = mPlug->GetEditorHeight();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI_IPLUG::TimerWakeup() {
    if (!mPlug) return AAX_ERROR_NULL_OBJECT;
    // With no window open the tick is accepted and ignored.
    if (!mOpen) return AAX_SUCCESS;
    try {
        mPlug->OnIdleTick();
        return AAX_SUCCESS;
    } catch (...) {
        return AAX_ERROR_UNKNOWN_EXCEPTION;
    }
}
