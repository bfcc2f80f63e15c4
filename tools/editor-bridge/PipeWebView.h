#pragma once
// A web view that lives in a browser on the other end of the bridge: every call the plug-in makes
// goes out as an event line; the browser test's page load and messages come back as commands,
// which main.cpp hands to the owner on the user-interface thread.
#include <string>

#include "BridgeChannel.h"
#include "IWebView.h"

class PipeWebView : public IWebViewBackend {
public:
    PipeWebView(BridgeChannel& channel, int width, int height);

    void LoadHTML(const std::string& html) override;
    void EvaluateJavaScript(const std::string& script) override;
    void EnableScroll(bool scroll) override;
    void SetBounds(int x, int y, int width, int height) override;

private:
    BridgeChannel& mChannel;
};
