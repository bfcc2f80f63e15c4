#pragma once

// The web view an editor page runs in. Without a platform web view every call does nothing.
class IWebView {
public:
    virtual ~IWebView() = default;
    virtual void LoadHTML(const char* /*html*/) {}
    virtual void EnableScroll(bool /*scroll*/) {}
    virtual void EvaluateJavaScript(const char* /*script*/) {}
};
