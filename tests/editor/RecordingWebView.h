#pragma once
// A web view for tests: records every call the plug-in makes, in order, and lets the test play the
// web view's part (ready, page loaded, messages posted by the page).
#include <memory>
#include <string>
#include <vector>

#include "IWebView.h"

class RecordingWebView : public IWebViewBackend {
public:
    explicit RecordingWebView(IWebView& owner) : mOwner(owner) {}

    void LoadHTML(const std::string& html) override {
        pages.push_back(html);
        calls.push_back("LoadHTML");
    }
    void EvaluateJavaScript(const std::string& script) override {
        scripts.push_back(script);
        calls.push_back(script);
    }
    void EnableScroll(bool scroll) override { calls.push_back(scroll ? "EnableScroll(true)" : "EnableScroll(false)"); }
    void SetBounds(int x, int y, int w, int h) override {
        calls.push_back("SetBounds(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) +
                        "," + std::to_string(h) + ")");
    }

    // The web view's side.
    void Ready() { mOwner.OnWebViewReady(); }
    void Loaded() { mOwner.OnWebContentLoaded(); }
    void Post(const std::string& json) { mOwner.OnMessageFromWebView(json.c_str()); }

    std::vector<std::string> calls;    // every call, scripts as their text
    std::vector<std::string> scripts;  // EvaluateJavaScript only
    std::vector<std::string> pages;    // LoadHTML only

private:
    IWebView& mOwner;
};

// Installs a factory on owner that creates RecordingWebViews; *latest follows the newest one.
inline void UseRecordingWebViews(IWebView& owner, RecordingWebView** latest) {
    owner.SetWebViewFactory([latest](IWebView& o, void*, int, int) {
        auto view = std::make_unique<RecordingWebView>(o);
        *latest = view.get();
        return view;
    });
}
