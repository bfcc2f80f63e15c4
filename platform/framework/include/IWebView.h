#pragma once
// The web view an editor page runs in, seen from the plug-in. The actual web view (a platform one,
// or a test double) sits behind IWebViewBackend; without one every call does nothing.
//
// What a backend guarantees to the page and the plug-in:
//  - before any script of a loaded document runs, the page has a global function IPlugSendMsg(m)
//    that hands the object m, as JSON text (UTF-8), to OnMessageFromWebView, one message at a time,
//    in the order posted, on the user-interface thread;
//  - it calls OnWebViewReady once it exists and can load a document, and OnWebContentLoaded when a
//    loaded document has finished loading;
//  - it evaluates every script handed to EvaluateJavaScript in the page, reporting nothing back.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class IWebView;

class IWebViewBackend {
public:
    virtual ~IWebViewBackend() = default;
    virtual void LoadHTML(const std::string& html) = 0;
    virtual void EvaluateJavaScript(const std::string& script) = 0;
    virtual void EnableScroll(bool scroll) = 0;
    virtual void SetBounds(int x, int y, int width, int height) = 0;
    // Delivers what the web view has posted since the last call. For web views that live outside
    // the user-interface thread's own event loop (another process); the editor timer calls it.
    virtual void Pump() {}
};

class IWebView {
public:
    // Creates the backend for one opening of the editor, inside the parent view or window (which may
    // be null), at the given size; returns null when the platform has no web view.
    using BackendFactory =
        std::function<std::unique_ptr<IWebViewBackend>(IWebView& owner, void* parent, int width, int height)>;

    // Longest script handed to the backend; longer ones are cut to this length.
    static constexpr std::size_t kMaxScriptLength = 1048576;

    IWebView() = default;
    virtual ~IWebView();
    IWebView(const IWebView&) = delete;
    IWebView& operator=(const IWebView&) = delete;

    void LoadHTML(const char* html);
    void EvaluateJavaScript(const char* script);
    void EnableScroll(bool scroll);

    // Where the backends come from; the default (no factory) leaves the editor without a web view.
    void SetWebViewFactory(BackendFactory factory) { mFactory = std::move(factory); }
    bool HasWebViewFactory() const { return static_cast<bool>(mFactory); }
    bool HasWebView() const { return mBackend != nullptr; }

    // What a web view shows until its page has drawn itself: the page's background colour (0xRRGGBB)
    // in the light and in the dark scheme, and the scheme the page starts in (System: the one the
    // desktop asks for). Backends read it when they are created.
    struct Background {
        enum class Scheme { Light, Dark, System };
        std::uint32_t light = 0xffffff;
        std::uint32_t dark = 0xffffff;
        Scheme scheme = Scheme::Light;
    };
    void SetWebViewBackground(const Background& background) { mBackground = background; }
    const Background& GetWebViewBackground() const { return mBackground; }

    // The sizes the page lays out at. A web view that follows its host window's size keeps the page
    // within them (and shows the page's background beyond). Zero: no limit. Backends read it when
    // they are created.
    struct SizeRange {
        int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    };
    void SetWebViewSizeRange(const SizeRange& range) { mSizeRange = range; }
    const SizeRange& GetWebViewSizeRange() const { return mSizeRange; }

    // Backend to plug-in, on the user-interface thread.
    virtual void OnWebViewReady() {}
    virtual void OnWebContentLoaded() {}
    virtual void OnMessageFromWebView(const char* json) { (void)json; }

protected:
    void CreateWebView(void* parent, int width, int height);
    void DestroyWebView();
    void SetWebViewBounds(int x, int y, int width, int height);
    void PumpWebView();

private:
    BackendFactory mFactory;
    std::unique_ptr<IWebViewBackend> mBackend;
    Background mBackground;
    SizeRange mSizeRange;
};
