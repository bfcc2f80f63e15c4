// The Linux web view with a test page of its own, under a private X server: what the plug-in relies
// on of a web view (the send function before the page's scripts, messages as JSON text, script
// evaluation, the loaded report, resizing), and the process's life.
#include "webview/LinuxWebView.h"

#include <signal.h>

#include <algorithm>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ProcessCensus.h"
#include "vst2host/EditorWindow.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kEditorName = "Brenvale-editor";

constexpr const char* kPage = R"(<!DOCTYPE html><html><head><script>
IPlugSendMsg({msg: "first script", sendExists: true});
function Echo(x) { IPlugSendMsg({msg: "echo", value: x}); }
window.addEventListener("resize", function () { IPlugSendMsg({msg: "resize", w: innerWidth, h: innerHeight}); });
</script></head><body style="background:#2a7f62"></body></html>)";

// The plug-in's side, recording what the web view reports, in order.
class Owner : public IWebView {
public:
    Owner() {
        SetWebViewFactory(webview::LinuxWebViewFactory(BRENVALE_EDITOR_PATH));
    }
    ~Owner() override { DestroyWebView(); }
    bool Open(unsigned long parent) {
        CreateWebView(reinterpret_cast<void*>(parent), 800, 600);
        return HasWebView();
    }
    void Close() { DestroyWebView(); }
    void Resize(int w, int h) { SetWebViewBounds(0, 0, w, h); }
    void Pump() { PumpWebView(); }

    void OnWebViewReady() override {
        events.push_back("ready");
        LoadHTML(kPage);
    }
    void OnWebContentLoaded() override { events.push_back("loaded"); }
    void OnMessageFromWebView(const char* json) override {
        messages.push_back(nlohmann::json::parse(json));
        events.push_back(messages.back().value("msg", "?"));
        if (closeOnMessage) DestroyWebView();  // the handler ends the editor mid-delivery
    }

    // Pumps until the predicate holds; false after the timeout.
    template <typename F>
    bool PumpUntil(F done, std::chrono::milliseconds timeout = 20s) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Pump();
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }
    bool Has(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }

    std::vector<std::string> events;
    std::vector<nlohmann::json> messages;
    bool closeOnMessage = false;
};

class LinuxWebViewTest : public testing::Test {
protected:
    void SetUp() override { census::BecomeSubreaper(); }
    void TearDown() override {
        EXPECT_TRUE(census::Settle(kEditorName, 15s)) << "a process was left behind";
    }
    vst2host::EditorWindow window{800, 600};
};

TEST_F(LinuxWebViewTest, ThePageSendsAndReceivesThroughTheInjectedFunction) {
    Owner owner;
    ASSERT_TRUE(owner.Open(window.Id()));
    ASSERT_TRUE(owner.PumpUntil([&] { return owner.Has("loaded"); }));
    // The send function existed before the page's first script, and its message came before "loaded".
    ASSERT_GE(owner.events.size(), 3u);
    EXPECT_EQ(owner.events[0], "ready");
    EXPECT_EQ(owner.events[1], "first script");
    EXPECT_EQ(owner.events[2], "loaded");

    // Scripts run in the page; text comes back intact, as JSON.
    owner.EvaluateJavaScript("Echo(\"\\u00e4 \\\"quoted\\\" \\\\ line\\nbreak\")");
    ASSERT_TRUE(owner.PumpUntil([&] { return owner.Has("echo"); }));
    EXPECT_EQ(owner.messages.back()["value"], "\xc3\xa4 \"quoted\" \\ line\nbreak");

    // What the page was given around it: no context menu, a fixed viewport.
    owner.EvaluateJavaScript(
        "var e = new MouseEvent('contextmenu', {cancelable: true, bubbles: true});"
        "document.body.dispatchEvent(e);"
        "IPlugSendMsg({msg: 'page', menuSuppressed: e.defaultPrevented,"
        " viewport: document.querySelector('meta[name=viewport]').content});");
    ASSERT_TRUE(owner.PumpUntil([&] { return owner.Has("page"); }));
    EXPECT_EQ(owner.messages.back()["menuSuppressed"], true);
    EXPECT_EQ(owner.messages.back()["viewport"],
              "width=device-width, initial-scale=1.0, maximum-scale=1.0, user-scalable=no, shrink-to-fit=YES");

    // The page is painted inside the host's window.
    ASSERT_TRUE(owner.PumpUntil([&] { return window.Capture().At(400, 300) == 0x2a7f62; }));
    EXPECT_EQ(window.ChildCount(), 1);

    // Resizing reaches the page: its resize event, or (should a slow run coalesce the event away)
    // the size it reports when asked.
    owner.Resize(500, 300);
    int polls = 0;
    ASSERT_TRUE(owner.PumpUntil([&] {
        if (++polls % 50 == 0) owner.EvaluateJavaScript("IPlugSendMsg({msg: 'size', w: innerWidth, h: innerHeight})");
        return std::any_of(owner.messages.begin(), owner.messages.end(), [](const nlohmann::json& m) {
            return (m.value("msg", "") == "resize" || m.value("msg", "") == "size") && m.value("w", 0) == 500 &&
                   m.value("h", 0) == 300;
        });
    }));

    owner.Close();
    window.ProcessEvents();
    EXPECT_EQ(window.ChildCount(), 0);
}

TEST_F(LinuxWebViewTest, ClosingFromInsideADeliveryIsSafe) {
    Owner owner;
    owner.closeOnMessage = true;
    ASSERT_TRUE(owner.Open(window.Id()));
    ASSERT_TRUE(owner.PumpUntil([&] { return owner.Has("first script"); }));
    EXPECT_FALSE(owner.HasWebView());
}

TEST_F(LinuxWebViewTest, AKilledEditorLeavesTheOwnerWorking) {
    Owner owner;
    ASSERT_TRUE(owner.Open(window.Id()));
    ASSERT_TRUE(owner.PumpUntil([&] { return owner.Has("loaded"); }));
    const auto children = census::Children();
    ASSERT_EQ(children.size(), 1u);
    ::kill(children[0].pid, SIGKILL);
    std::this_thread::sleep_for(200ms);
    // Its web and network processes are left to init, which is this test here.
    auto orphans = census::Children();
    orphans.erase(std::remove_if(orphans.begin(), orphans.end(),
                                 [&](const census::Process& p) { return p.pid == children[0].pid; }),
                  orphans.end());
    census::Reap(orphans, 5s);
    for (int i = 0; i < 20; ++i) {
        owner.EvaluateJavaScript(std::string(200000, ' ').c_str());
        owner.Pump();
    }
    owner.Close();
    // And it opens again.
    owner.events.clear();
    ASSERT_TRUE(owner.Open(window.Id()));
    ASSERT_TRUE(owner.PumpUntil([&] { return owner.Has("loaded"); }));
}

TEST_F(LinuxWebViewTest, WithoutADisplayThereIsNoWebView) {
    const std::string display = getenv("DISPLAY");
    unsetenv("DISPLAY");
    Owner owner;
    EXPECT_FALSE(owner.Open(window.Id()));
    setenv("DISPLAY", display.c_str(), 1);
}

TEST_F(LinuxWebViewTest, NoParentWindowGivesNoWebView) {
    Owner owner;
    EXPECT_FALSE(owner.Open(0));
}

}  // namespace
