// The Linux web view with a test page of its own, under a private X server: what the plug-in relies
// on of a web view (the send function before the page's scripts, messages as JSON text, script
// evaluation, the loaded report, resizing, filling the host's window at every size), and the
// process's life, also when the host destroys its window.
#include "webview/LinuxWebView.h"

#include <signal.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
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

struct Size {
    int w, h;
    bool operator==(const Size& o) const { return w == o.w && h == o.h; }
};

// Where the capture of the host's window differs from the page (its own colour) at the top left at
// its size, and the web view's background everywhere else; empty when it doesn't.
std::string Misfit(const vst2host::Image& image, Size page, std::uint32_t pageColour, std::uint32_t background) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t want = x < page.w && y < page.h ? pageColour : background;
            if (image.At(x, y) != want) {
                char text[96];
                std::snprintf(text, sizeof text, "pixel %d,%d is %06x, not %06x", x, y, unsigned(image.At(x, y)),
                              unsigned(want));
                return text;
            }
        }
    return {};
}

// The editor fills the host's window whatever its size, at opening and after every change: the page
// at the window's size held within the sizes it lays out at, the web view's background beyond.
TEST_F(LinuxWebViewTest, TheEditorFillsTheHostWindowAndThePageFollowsItsSize) {
    struct Step {
        Size window, page;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;  // the first before opening
    };
    const Case cases[] = {
        {"a host window 6 pixels taller than asked", {{{800, 606}, {800, 606}}}},
        {"larger", {{{1000, 700}, {1000, 700}}}},
        {"smaller", {{{500, 400}, {500, 400}}}},
        {"resized while open", {{{800, 600}, {800, 600}}, {{1200, 900}, {1200, 900}}, {{640, 480}, {640, 480}}}},
        {"beyond the page's sizes",
         {{{1800, 1300}, {1600, 1200}}, {{300, 200}, {400, 300}}, {{1700, 250}, {1600, 300}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.Resize(c.steps[0].window.w, c.steps[0].window.h);
        Owner owner;
        owner.SetWebViewSizeRange({400, 300, 1600, 1200});
        ASSERT_TRUE(owner.Open(window.Id()));
        ASSERT_TRUE(owner.PumpUntil([&] { return owner.Has("loaded"); }));
        for (const Step& step : c.steps) {
            SCOPED_TRACE("window " + std::to_string(step.window.w) + "x" + std::to_string(step.window.h));
            window.Resize(step.window.w, step.window.h);
            Size reported{0, 0};
            std::string misfit = "not captured";
            int polls = 0;
            const bool settled = owner.PumpUntil([&] {
                if (polls++ % 20 == 0)
                    owner.EvaluateJavaScript("IPlugSendMsg({msg: 'size', w: innerWidth, h: innerHeight})");
                for (const nlohmann::json& m : owner.messages)
                    if (m.contains("w")) reported = {m.value("w", 0), m.value("h", 0)};
                if (!(reported == step.page)) return false;
                misfit = Misfit(window.Capture(), step.page, 0x2a7f62, 0xffffff);
                return misfit.empty();
            });
            EXPECT_TRUE(settled) << "the page reports " << reported.w << "x" << reported.h << ", wants "
                                 << step.page.w << "x" << step.page.h << "; " << misfit;
        }
        owner.Close();
        window.ProcessEvents();
        EXPECT_EQ(window.ChildCount(), 0);
    }
}

// The host destroys its window with the editor in it (its own close, or its end): the editor ends
// at once, without X errors (GTK ends a program on an X error it did not expect, leaving its web
// processes to init).
TEST_F(LinuxWebViewTest, TheHostDestroyingItsWindowEndsTheEditorQuietly) {
    char log[] = "/tmp/brenvale-editor-log-XXXXXX";
    const int logFd = ::mkstemp(log);
    ASSERT_GE(logFd, 0);
    const int savedStderr = ::dup(2);
    ::dup2(logFd, 2);  // the editor's standard error, which it inherits
    auto parent = std::make_unique<vst2host::EditorWindow>(800, 600);
    Owner owner;
    const bool opened = owner.Open(parent->Id()) && owner.PumpUntil([&] { return owner.Has("loaded"); });
    if (opened) {
        parent->Resize(900, 700);  // the editor is busy with the window when it goes
        parent.reset();
    }
    const auto running = [] {
        const auto children = census::Children();
        return std::any_of(children.begin(), children.end(),
                           [](const census::Process& p) { return p.name == kEditorName && p.state != 'Z'; });
    };
    const bool ended = owner.PumpUntil([&] { return !running(); }, 5s);
    // Nor does another start: there is no window to show it in.
    owner.PumpUntil([] { return false; }, 1s);
    const bool restarted = std::count(owner.events.begin(), owner.events.end(), "ready") > 1 || running();
    ::dup2(savedStderr, 2);
    ::close(savedStderr);
    std::ifstream in(log);
    const std::string errors((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ::close(logFd);
    ::unlink(log);
    ASSERT_TRUE(opened) << errors;
    EXPECT_TRUE(ended);
    EXPECT_FALSE(restarted);
    EXPECT_EQ(errors.find("X Window System error"), std::string::npos) << errors;
}

TEST_F(LinuxWebViewTest, ClosingFromInsideADeliveryIsSafe) {
    Owner owner;
    owner.closeOnMessage = true;
    ASSERT_TRUE(owner.Open(window.Id()));
    ASSERT_TRUE(owner.PumpUntil([&] { return owner.Has("first script"); }));
    EXPECT_FALSE(owner.HasWebView());
}

// A killed editor is followed by another in the same window, which opens as the first did: ready,
// the owner loads its page, loaded.
TEST_F(LinuxWebViewTest, AKilledEditorIsStartedAgainAndOpensAsTheFirstDid) {
    Owner owner;
    ASSERT_TRUE(owner.Open(window.Id()));
    ASSERT_TRUE(owner.PumpUntil([&] { return owner.Has("loaded"); }));
    const auto children = census::Children();
    ASSERT_EQ(children.size(), 1u);
    ::kill(children[0].pid, SIGKILL);
    // What is sent meanwhile goes nowhere and harms nothing.
    for (int i = 0; i < 20; ++i) owner.EvaluateJavaScript(std::string(200000, ' ').c_str());
    owner.events.clear();
    ASSERT_TRUE(owner.PumpUntil([&] { return owner.Has("loaded"); }));
    EXPECT_EQ(owner.events.front(), "ready");
    ASSERT_TRUE(owner.PumpUntil([&] { return window.Capture().At(400, 300) == 0x2a7f62; }));
    EXPECT_EQ(window.ChildCount(), 1);
    owner.EvaluateJavaScript("Echo(1)");
    EXPECT_TRUE(owner.PumpUntil([&] { return owner.Has("echo"); }));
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
