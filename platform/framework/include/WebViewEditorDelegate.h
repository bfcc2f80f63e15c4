#pragma once
// The editor delegate whose editor is a web page: it formats the script calls into the page, decodes
// the page's messages, forwards host-side parameter changes on the editor timer, and runs the
// opening order (page load, descriptions, OnUIOpen).
//
// Entry points for a format wrapper, all on the user-interface thread:
//   OpenWindow(parent)  creates the editor's view (and the web view, when the platform has one);
//   CloseWindow()       tears both down;
//   OnIdleTick()        one tick of the 50 ms editor timer, driven by the host's idle call or a timer;
//   GetEditorWidth()/GetEditorHeight() and Resize(width, height) for the window size.
// Host parameter threads call only SendParameterValueFromAPI.
#include <functional>
#include <memory>

#include "IEditorDelegate.h"
#include "IWebView.h"
#include "editor/HostChangeQueue.h"

class WebViewEditorDelegate : public IEditorDelegate, public IWebView {
public:
    using EditorInitFunc = std::function<void()>;

    explicit WebViewEditorDelegate(int nParams);
    ~WebViewEditorDelegate() override;

    // The function that loads the page once the web view exists; replaces the previous one.
    void SetEditorInitFunc(EditorInitFunc func) { mEditorInitFunc.swap(func); }
    const EditorInitFunc& GetEditorInitFunc() const { return mEditorInitFunc; }

    // Editor window. The returned handle is the editor's own view, valid until CloseWindow.
    void* OpenWindow(void* parent) override;
    void CloseWindow() override;
    bool IsWindowOpen() const { return mView != nullptr; }
    void Resize(int width, int height);
    void OnIdleTick();

    // Plug-in to page.
    void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) override;
    void SendControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize, const void* data) override;
    void SendArbitraryMsgFromDelegate(int msgTag, int dataSize, const void* data) override;

    // Any host thread, several at once: queue a change, in the parameter's units, for the page.
    // Dropped when 512 changes are already waiting.
    void SendParameterValueFromAPI(int paramIdx, double value);

    // Web view to plug-in.
    void OnWebViewReady() override;
    void OnWebContentLoaded() override;
    void OnMessageFromWebView(const char* json) override;

private:
    struct View;  // the editor's own view: parent, frame

    void DrainHostChanges(bool send);
    void HandleMessageFromWebView(const char* json);

    EditorInitFunc mEditorInitFunc;
    std::unique_ptr<View> mView;
    std::unique_ptr<editor::HostChangeQueue> mHostChanges;
};
