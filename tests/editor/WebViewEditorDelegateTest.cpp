// The web editor delegate on its own: script formats, the page's messages, the timer, the window.
#include "WebViewEditorDelegate.h"

#include <gtest/gtest.h>

#include "RecordingWebView.h"

#include <atomic>
#include <thread>

namespace {

// A delegate with two parameters that records what reaches the plug-in and the host.
class TestDelegate : public WebViewEditorDelegate {
public:
    // Two parameters: index 0 is a boolean, and index 1 is in milliseconds with default 1000 and
    // range 500 to 10000, so a normalised 0.5 stands for 5250.
    TestDelegate() : WebViewEditorDelegate(2) {
        GetParam(0)->InitBool("Bypass", false);
        GetParam(1)->InitMilliseconds("Length", 1000., 500., 10000.);
        SetEditorSize(800, 600);
    }
    bool OnMessage(int msgTag, int ctrlTag, int dataSize, const void* data) override {
        events.push_back("OnMessage(" + std::to_string(msgTag) + "," + std::to_string(ctrlTag) + "," +
                         std::to_string(dataSize) + ")");
        // A null data pointer is stored as an empty payload whatever dataSize says.
        payloads.emplace_back(static_cast<const char*>(data), data ? size_t(dataSize) : 0);
        return true;
    }
    void OnParamChange(int idx, EParamSource src, int offset) override {
        events.push_back("OnParamChange(" + std::to_string(idx) + "," + std::to_string(src) + "," +
                         std::to_string(offset) + ")");
    }
    void OnParamChangeUI(int idx, EParamSource src) override {
        events.push_back("OnParamChangeUI(" + std::to_string(idx) + "," + std::to_string(src) + ")");
    }
    void InformHostOfParamChange(int idx, double v) override {
        events.push_back("Inform(" + std::to_string(idx) + "," + std::to_string(v) + ")");
    }
    void BeginInformHostOfParamChangeFromUI(int idx) override { events.push_back("Begin(" + std::to_string(idx) + ")"); }
    void EndInformHostOfParamChangeFromUI(int idx) override { events.push_back("End(" + std::to_string(idx) + ")"); }
    void SendMidiMsgFromUI(int offset, int s, int d1, int d2) override {
        events.push_back("Midi(" + std::to_string(offset) + "," + std::to_string(s) + "," + std::to_string(d1) + "," +
                         std::to_string(d2) + ")");
    }
    void OnUIOpen() override { events.push_back("OnUIOpen"); }
    void OnUIClose() override { events.push_back("OnUIClose"); }
    void OnIdle() override { events.push_back("OnIdle"); }
    // Logs the request, then defers to the base class so the editor size really changes; the
    // resize test reads GetEditorWidth afterwards.
    bool EditorResizeFromUI(int w, int h, bool platform) override {
        events.push_back("EditorResizeFromUI(" + std::to_string(w) + "," + std::to_string(h) + "," +
                         std::to_string(platform) + ")");
        return WebViewEditorDelegate::EditorResizeFromUI(w, h, platform);
    }

    // Every override appends here in call order, and the tests compare this whole sequence.
    std::vector<std::string> events;
    std::vector<std::string> payloads;
};

// Installs recording web views before OpenWindow, since an open without them yields no web view
// (see the open/close test); view then points at the one created.
struct Opened {
    TestDelegate delegate;
    RecordingWebView* view = nullptr;
    Opened() {
        UseRecordingWebViews(delegate, &view);
        delegate.OpenWindow(nullptr);
    }
};

}  // namespace

TEST(WebViewEditorDelegate, FormatsTheScriptCalls) {
    Opened o;
    auto& d = o.delegate;
    d.SendParameterValueFromDelegate(0, 0.0, true);
    d.SendParameterValueFromDelegate(1, 0.5, true);
    // 5250 ms maps to (5250 - 500) / 9500 = 0.5, and 1e9 is clamped to the top of the range,
    // giving 1.0.
    d.SendParameterValueFromDelegate(1, 5250.0, false);  // in the parameter's units
    d.SendParameterValueFromDelegate(1, 1e9, false);     // clamped to the range
    d.SendArbitraryMsgFromDelegate(200, 2, "[]");
    d.SendArbitraryMsgFromDelegate(-2, 0, nullptr);
    d.SendControlMsgFromDelegate(3, -1, 4, "abcd");
    // Arbitrary and control data arrive base64-encoded, and the count before the text is one more
    // than the encoded length: 4 characters give 5, 8 give 9, and an empty payload gives 1.
    EXPECT_EQ(o.view->scripts, (std::vector<std::string>{
                                   "SPVFD(0, 0.000000)", "SPVFD(1, 0.500000)", "SPVFD(1, 0.500000)",
                                   "SPVFD(1, 1.000000)", "SAMFD(200, 5, \"W10=\")", "SAMFD(-2, 1, \"\")",
                                   "SCMFD(3, -1, 9, \"YWJjZA==\")"}));
}

// "SAMFUI": the buffer is 3/4 of the text's length, so padding arrives as trailing zero bytes.
TEST(WebViewEditorDelegate, DecodesArbitraryMessagesFromThePage) {
    const struct {
        const char* json;
        const char* event;  // nullptr: ignored
        std::string payload;
    } cases[] = {
        {R"({"msg":"SAMFUI","msgTag":100,"ctrlTag":-1,"data":"RW1wdHk="})", "OnMessage(100,-1,6)", std::string("Empty\0", 6)},
        {R"({"msg":"SAMFUI","msgTag":999,"ctrlTag":-1,"data":"eyJkYXJrIjoiMiJ9"})", "OnMessage(999,-1,12)",
         R"({"dark":"2"})"},
        {R"({"msg":"SAMFUI","msgTag":102,"ctrlTag":-1,"data":"Zg=="})", "OnMessage(102,-1,3)", std::string("f\0\0", 3)},
        {R"({"msg":"SAMFUI","msgTag":102,"ctrlTag":-1,"data":""})", "OnMessage(102,-1,0)", ""},
        {R"({"msg":"SAMFUI","msgTag":102,"ctrlTag":-1})", nullptr, ""},
        {R"({"msg":"SAMFUI","msgTag":102,"ctrlTag":-1,"data":5})", nullptr, ""},
        {R"({"msg":"SAMFUI","msgTag":"102","ctrlTag":-1,"data":"Zg=="})", nullptr, ""},
        {R"({"msg":"SSMFUI","data":"Zg=="})", nullptr, ""},
        {R"({"data":"Zg=="})", nullptr, ""},
        {R"(["SAMFUI"])", nullptr, ""},
        {"not json", nullptr, ""},
    };
    // Each case gets a fresh window, so events from one case cannot leak into the next.
    for (const auto& c : cases) {
        Opened o;
        o.view->Post(c.json);
        // Missing or non-string data, a string msgTag, another message kind, a non-object and text
        // that is not JSON must all be dropped without reaching the plug-in.
        if (!c.event) {
            EXPECT_TRUE(o.delegate.events.empty()) << c.json;
            continue;
        }
        // Encoded lengths 8, 16, 4 and 0 give sizes 6, 12, 3 and 0.
        ASSERT_EQ(o.delegate.events, std::vector<std::string>{c.event}) << c.json;
        EXPECT_EQ(o.delegate.payloads.at(0), c.payload) << c.json;
        // Decoding a message from the page never writes a script back.
        EXPECT_TRUE(o.view->scripts.empty());
    }
}

TEST(WebViewEditorDelegate, ParameterAndGestureMessages) {
    Opened o;
    auto& d = o.delegate;
    // A gesture from the page: Begin, then the value, then End, reported in that order.
    o.view->Post(R"({"msg":"BPCFUI","paramIdx":1})");
    o.view->Post(R"({"msg":"SPVFUI","paramIdx":1,"value":0.5})");
    o.view->Post(R"({"msg":"EPCFUI","paramIdx":1})");
    o.view->Post(R"({"msg":"SPVFUI","paramIdx":0,"value":1})");
    // MIDI from the page is forwarded with offset 0.
    o.view->Post(R"({"msg":"SMMFUI","statusByte":144,"dataByte1":60,"dataByte2":100})");
    // Indices outside the parameters and values of the wrong type are dropped.
    o.view->Post(R"({"msg":"SPVFUI","paramIdx":2,"value":0.5})");
    o.view->Post(R"({"msg":"SPVFUI","paramIdx":-1,"value":0.5})");
    o.view->Post(R"({"msg":"SPVFUI","paramIdx":1,"value":"0.5"})");
    // Gesture messages are range-checked as well.
    o.view->Post(R"({"msg":"BPCFUI","paramIdx":7})");
    // For each accepted value the order is Inform, OnParamChange, OnParamChangeUI, with source 3
    // and offset -1.
    EXPECT_EQ(d.events, (std::vector<std::string>{
                            "Begin(1)", "Inform(1,0.500000)", "OnParamChange(1,3,-1)", "OnParamChangeUI(1,3)", "End(1)",
                            "Inform(0,1.000000)", "OnParamChange(0,3,-1)", "OnParamChangeUI(0,3)", "Midi(0,144,60,100)"}));
    // Exact equality holds because 0.5 × 9500 + 500 is exact.
    EXPECT_EQ(d.GetParam(1)->Value(), 5250.0);
    EXPECT_EQ(d.GetParam(0)->Value(), 1.0);
    EXPECT_TRUE(o.view->scripts.empty());  // nothing goes back to the page
}

TEST(WebViewEditorDelegate, HostChangesReachThePageAtTheNextTick) {
    Opened o;
    auto& d = o.delegate;
    // Host changes are queued rather than scripted at once, so nothing reaches the page before the
    // tick.
    d.SendParameterValueFromAPI(1, 5250.0);
    d.SendParameterValueFromAPI(0, 1.0);
    EXPECT_TRUE(o.view->scripts.empty());
    // The tick drains the queue in arrival order and calls OnIdle last.
    d.OnIdleTick();
    EXPECT_EQ(o.view->scripts, (std::vector<std::string>{"SPVFD(1, 0.500000)", "SPVFD(0, 1.000000)"}));
    EXPECT_EQ(d.events.back(), "OnIdle");

    o.view->scripts.clear();
    // 512 changes to 500 ms fill the ring; the 513th, 10000 ms, finds it full and is dropped, so
    // the last script carries the normalised minimum 0.0 rather than 1.0.
    for (int i = 0; i < 513; ++i) d.SendParameterValueFromAPI(1, i < 512 ? 500.0 : 10000.0);
    d.OnIdleTick();
    ASSERT_EQ(o.view->scripts.size(), 512u);  // the 513th change was dropped
    EXPECT_EQ(o.view->scripts.back(), "SPVFD(1, 0.000000)");
}

// A host thread pushes while the user-interface thread ticks: each change arrives at most once, in
// order, and none is lost while the ring has room.
TEST(WebViewEditorDelegate, HostThreadAndTimerRunTogether) {
    Opened o;
    auto& d = o.delegate;
    // Far more changes than the 512 the ring accepted above, so the tick must drain while the host
    // is still pushing.
    constexpr int kChanges = 9000;
    std::atomic<bool> done{false};
    std::thread host([&] {
        for (int i = 1; i <= kChanges; ++i) {
            // Each value is distinct and rising, which lets the check below catch repeats and
            // reordering.
            d.GetParam(1)->Set(500.0 + i);
            d.SendParameterValueFromAPI(1, 500.0 + i);
        }
        done = true;
    });
    while (!done) d.OnIdleTick();
    host.join();
    // One last tick after join flushes whatever was queued after the loop's final tick.
    d.OnIdleTick();
    // Drops are allowed whenever the ring fills, so only bounds are checked here; order and
    // repeats are checked below.
    ASSERT_GE(o.view->scripts.size(), 512u);
    ASSERT_LE(o.view->scripts.size(), size_t(kChanges));
    double last = -1.0;
    for (const auto& script : o.view->scripts) {
        ASSERT_EQ(script.rfind("SPVFD(1, ", 0), 0u) << script;
        // The value starts at index 9, right after the "SPVFD(1, " prefix.
        const double value = std::stod(script.substr(9));
        // Strictly rising values show that no change arrived twice or out of order.
        ASSERT_GT(value, last) << script;
        last = value;
    }
}

TEST(WebViewEditorDelegate, OpensLoadsAndClosesTheWebView) {
    TestDelegate d;
    RecordingWebView* view = nullptr;
    std::vector<std::string> seenInit;
    // The init function's two calls are the first the recording view sees once the web view opens.
    d.SetEditorInitFunc([&] {
        d.LoadHTML("<p>page</p>");
        d.EnableScroll(false);
    });
    d.SendParameterValueFromAPI(1, 600.0);  // waited while closed: the opening sends every value anyway

    // Without a platform web view the editor still gets its own view; scripts go nowhere.
    void* bare = d.OpenWindow(reinterpret_cast<void*>(0x1234));
    EXPECT_NE(bare, nullptr);
    EXPECT_FALSE(d.HasWebView());
    d.SendParameterValueFromDelegate(0, 1.0, true);
    d.CloseWindow();

    UseRecordingWebViews(d, &view);
    EXPECT_NE(d.OpenWindow(nullptr), nullptr);
    ASSERT_TRUE(d.HasWebView());
    // The page reports ready and then loaded, and the tick runs; only then is the call list
    // checked.
    view->Ready();
    view->Loaded();
    d.OnIdleTick();
    ASSERT_GE(view->calls.size(), 4u);
    EXPECT_EQ(view->calls[0], "LoadHTML");
    EXPECT_EQ(view->pages[0], "<p>page</p>");
    EXPECT_EQ(view->calls[1], "EnableScroll(false)");
    // Each parameter is sent to the page as a control message with ctrlTag -1, in index order.
    EXPECT_EQ(view->calls[2].rfind("SCMFD(0, -1, ", 0), 0u);
    EXPECT_EQ(view->calls[3].rfind("SCMFD(1, -1, ", 0), 0u);
    // Exactly four calls: the 600 ms change queued before opening produced no SPVFD at the tick.
    EXPECT_EQ(view->calls.size(), 4u);  // the stale host change was not replayed
    // The bare open raised no OnUIOpen but its close raised OnUIClose; the open with a web view
    // raised OnUIOpen.
    EXPECT_EQ(d.events, (std::vector<std::string>{"OnUIClose", "OnUIOpen", "OnIdle"}));

    // Resize goes through EditorResizeFromUI with platform true and moves the web view's bounds to
    // the new size.
    d.Resize(1000, 750);
    EXPECT_EQ(view->calls.back(), "SetBounds(0,0,1000,750)");
    EXPECT_EQ(d.events.back(), "EditorResizeFromUI(1000,750,1)");
    EXPECT_EQ(d.GetEditorWidth(), 1000);
    d.CloseWindow();
    EXPECT_FALSE(d.HasWebView());
    EXPECT_FALSE(d.IsWindowOpen());
}

TEST(WebViewEditorDelegate, CutsScriptsAtTheMaximumLength) {
    Opened o;
    const std::string big(IWebView::kMaxScriptLength, 'x');
    o.delegate.SendArbitraryMsgFromDelegate(1, int(big.size()), big.data());
    // The script is cut to exactly the maximum, while the count still gives the full encoded
    // length.
    ASSERT_EQ(o.view->scripts.at(0).size(), IWebView::kMaxScriptLength);
    EXPECT_EQ(o.view->scripts[0].rfind("SAMFD(1, 1398105, \"eHh4", 0), 0u);
}
