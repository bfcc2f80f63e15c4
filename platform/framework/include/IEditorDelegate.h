#pragma once

#include <memory>

#include "EParamSource.h"
#include "IParam.h"

// The editor-facing side of a plug-in: it owns the parameter records, receives the editor's hooks,
// and carries changes from the editor to the plug-in and the host. Sending to the editor does nothing
// here; an editor implementation overrides the senders, a format wrapper the host notifications.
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
    virtual void OnIdle() {}  // end of every editor timer tick
    virtual void OnParamChange(int /*paramIdx*/, EParamSource /*source*/, int /*sampleOffset*/ = -1) {}
    virtual void OnParamChangeUI(int /*paramIdx*/, EParamSource /*source*/) {}
    virtual bool OnMessage(int /*msgTag*/, int /*ctrlTag*/, int /*dataSize*/, const void* /*data*/) {
        return false;
    }
    virtual void OnParentWindowResize(int /*width*/, int /*height*/) {}
    // After a state or preset restore: sends every parameter's normalized value to the editor.
    virtual void OnRestoreState();
    // Notifies every parameter in index order; the plug-in base adds OnParamChange.
    virtual void OnParamReset(EParamSource source);

    // Editor window and its size (the configuration's default until resized).
    virtual void* OpenWindow(void* /*parent*/) { return nullptr; }
    virtual void CloseWindow() {}
    int GetEditorWidth() const { return mEditorWidth; }
    int GetEditorHeight() const { return mEditorHeight; }
    void SetEditorSize(int width, int height) {
        mEditorWidth = width;
        mEditorHeight = height;
    }
    // The editor asks for a new size; formats override to resize the host's window too.
    virtual bool EditorResizeFromUI(int width, int height, bool /*needsPlatformResize*/) {
        SetEditorSize(width, height);
        return true;
    }

    // Plug-in to editor.
    virtual void SendParameterValueFromDelegate(int /*paramIdx*/, double /*value*/,
                                                bool /*normalized*/) {}
    virtual void SendControlMsgFromDelegate(int /*ctrlTag*/, int /*msgTag*/, int /*dataSize*/,
                                            const void* /*data*/) {}
    virtual void SendArbitraryMsgFromDelegate(int /*msgTag*/, int /*dataSize*/,
                                              const void* /*data*/) {}

    // Editor to plug-in, on the user-interface thread.
    // Sets the parameter from its normalized value, informs the host, then OnParamChange and
    // OnParamChangeUI with the editor as source. Nothing goes back to the editor.
    virtual void SendParameterValueFromUI(int paramIdx, double normalizedValue);
    virtual void BeginInformHostOfParamChangeFromUI(int /*paramIdx*/) {}
    virtual void EndInformHostOfParamChangeFromUI(int /*paramIdx*/) {}
    // Hands an arbitrary message to OnMessage; data is valid only during the call.
    virtual bool SendArbitraryMsgFromUI(int msgTag, int ctrlTag, int dataSize, const void* data) {
        return OnMessage(msgTag, ctrlTag, dataSize, data);
    }
    virtual void SendMidiMsgFromUI(int /*sampleOffset*/, int /*status*/, int /*data1*/, int /*data2*/) {}

    // Host notifications that the editor's changes cause; format wrappers override.
    virtual void InformHostOfParamChange(int /*paramIdx*/, double /*normalizedValue*/) {}

private:
    int mNParams;
    std::unique_ptr<IParam[]> mParams;
    int mEditorWidth = 0;
    int mEditorHeight = 0;
};
