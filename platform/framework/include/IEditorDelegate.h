#pragma once

#include <memory>

#include "EParamSource.h"
#include "IParam.h"

// The editor-facing side of a plug-in: it owns the parameter records and receives the editor's
// hooks. Sending to the editor does nothing here; an editor implementation overrides the senders.
class IEditorDelegate {
public:
    explicit IEditorDelegate(int nParams);
    virtual ~IEditorDelegate();
    IEditorDelegate(const IEditorDelegate&) = delete;
    IEditorDelegate& operator=(const IEditorDelegate&) = delete;

    int NParams() const { return mNParams; }
    IParam* GetParam(int paramIdx) { return &mParams[paramIdx]; }
    const IParam* GetParam(int paramIdx) const { return &mParams[paramIdx]; }

    // Hooks.
    virtual void OnUIOpen() {}
    virtual void OnUIClose() {}
    virtual void OnParamChangeUI(int /*paramIdx*/, EParamSource /*source*/) {}
    virtual bool OnMessage(int /*msgTag*/, int /*ctrlTag*/, int /*dataSize*/, const void* /*data*/) {
        return false;
    }
    virtual void OnParentWindowResize(int /*width*/, int /*height*/) {}
    // After a state or preset restore: sends every parameter's normalized value to the editor.
    virtual void OnRestoreState();
    // Notifies every parameter in index order; the plug-in base adds OnParamChange.
    virtual void OnParamReset(EParamSource source);

    // Editor window.
    virtual void* OpenWindow(void* /*parent*/) { return nullptr; }
    virtual void CloseWindow() {}

    // Plug-in to editor.
    virtual void SendParameterValueFromDelegate(int /*paramIdx*/, double /*value*/,
                                                bool /*normalized*/) {}
    virtual void SendControlMsgFromDelegate(int /*ctrlTag*/, int /*msgTag*/, int /*dataSize*/,
                                            const void* /*data*/) {}
    virtual void SendArbitraryMsgFromDelegate(int /*msgTag*/, int /*dataSize*/,
                                              const void* /*data*/) {}

private:
    int mNParams;
    std::unique_ptr<IParam[]> mParams;
};
