#pragma once

#include <functional>

#include "IEditorDelegate.h"
#include "IWebView.h"

// The editor delegate whose editor is a web page.
class WebViewEditorDelegate : public IEditorDelegate, public IWebView {
public:
    using EditorInitFunc = std::function<void()>;

    explicit WebViewEditorDelegate(int nParams);
    ~WebViewEditorDelegate() override;

    // The function that loads the page once the web view exists; replaces the previous one.
    void SetEditorInitFunc(EditorInitFunc func) { mEditorInitFunc.swap(func); }
    const EditorInitFunc& GetEditorInitFunc() const { return mEditorInitFunc; }

protected:
    EditorInitFunc mEditorInitFunc;
};
