// IPlugVST2 calls towards the host that only the editor side triggers, on a plug-in object
// made the way the entry points make it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Brenvale.h"
#include "MakePlug.h"
#include "vst2/EffectOpcodes.h"
#include "vst2/HostOpcodes.h"

namespace {

// One host callback as Record saw it. The pointer argument is dropped, so equality compares only
// opcode, index, value and opt, with opt compared as an exact float.
struct Call {
    int32_t opcode;
    int32_t index;
    intptr_t value;
    float opt;
    bool operator==(const Call& o) const {
        return opcode == o.opcode && index == o.index && value == o.value && opt == o.opt;
    }
};

// Shared by every test in this file, because Record has no per-test state to write into. SetUp
// clears it before the plug-in is made, so it holds only what this test's plug-in sends, from
// construction on.
std::vector<Call> calls;

// Answers every opcode with 1, so the plug-in sees each request to the host as handled.
intptr_t Record(void* /*effect*/, int32_t opcode, int32_t index, intptr_t value, void*, float opt) {
    calls.push_back({opcode, index, value, opt});
    return 1;
}

// Records the scripts the editor sends into the page.
struct FakeWebView : IWebViewBackend {
    // Keeps a reference to a vector owned by the test, which must outlive this view. Only
    // EvaluateJavaScript records anything; the other calls do nothing.
    explicit FakeWebView(std::vector<std::string>& scripts) : scripts(scripts) {}
    void LoadHTML(const std::string&) override {}
    void EvaluateJavaScript(const std::string& script) override { scripts.push_back(script); }
    void EnableScroll(bool) override {}
    void SetBounds(int, int, int, int) override {}
    std::vector<std::string>& scripts;
};

// Each test gets a fresh plug-in made by MakePlug with Record as its host callback, reached
// through the AEffect that the plug-in owns.
class Wrapper : public testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        InstanceInfo info;
        info.hostCallback = Record;
        plug = iplug::MakePlug(info);
        effect = &plug->GetAEffect();
    }
    void TearDown() override {
        // Closes the plug-in through the dispatcher, as a host would. This is skipped when SetUp
        // stopped before effect was set.
        if (effect) effect->dispatcher(effect, vst2::effClose, 0, 0, nullptr, 0.f);
    }
    Brenvale* plug = nullptr;
    vst2::AEffect* effect = nullptr;
};

// A gesture from the editor becomes BeginEdit, Automate and EndEdit for the same index. Automate
// carries the value in opt (0.25 gives 0.25f), and getParameter reads the same value back.
TEST_F(Wrapper, EditorChangesReachTheHostAsAutomation) {
    plug->BeginInformHostOfParamChangeFromUI(2);
    plug->SendParameterValueFromUI(2, 0.25);
    plug->EndInformHostOfParamChangeFromUI(2);
    const std::vector<Call> expected = {{vst2::audioMasterBeginEdit, 2, 0, 0.f},
                                        {vst2::audioMasterAutomate, 2, 0, 0.25f},
                                        {vst2::audioMasterEndEdit, 2, 0, 0.f}};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(effect->getParameter(effect, 2), 0.25f);
}

TEST_F(Wrapper, PresetChangeAndEditorResizeAreReported) {
    std::vector<std::string> scripts;  // an editor needs a web view to show it in
    // The web view factory is set before the resize, because EditorResizeFromUI needs it.
    plug->SetWebViewFactory([&scripts](IWebView&, void*, int, int) { return std::make_unique<FakeWebView>(scripts); });
    plug->InformHostOfPresetChange();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].opcode, vst2::audioMasterUpdateDisplay);
    calls.clear();
    EXPECT_TRUE(plug->EditorResizeFromUI(1000, 700, true));
    ASSERT_EQ(calls.size(), 1u);
    // SizeWindow carries the width in index and the height in value.
    EXPECT_EQ(calls[0], (Call{vst2::audioMasterSizeWindow, 1000, 700, 0.f}));
    vst2::ERect* rect = nullptr;
    // effEditGetRect writes a pointer to the plug-in's rectangle into rect, which then holds the
    // new size.
    effect->dispatcher(effect, vst2::effEditGetRect, 0, 0, &rect, 0.f);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, 1000);
    EXPECT_EQ(rect->bottom, 700);
}

TEST_F(Wrapper, LatencyIsReportedOnlyWhenItChanges) {
    // 5, 5, 0 gives two IOChanged calls: the second 5 changes nothing, so it is not reported.
    plug->SetLatency(5);
    plug->SetLatency(5);
    plug->SetLatency(0);
    const std::vector<Call> expected = {{vst2::audioMasterIOChanged, 0, 0, 0.f},
                                        {vst2::audioMasterIOChanged, 0, 0, 0.f}};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(effect->initialDelay, 0);
}

TEST_F(Wrapper, OpeningPassesEveryParameterThroughTheMapping) {
    // Cleared first, so that only effOpen can set it again.
    plug->resetPending = false;
    effect->dispatcher(effect, vst2::effOpen, 0, 0, nullptr, 0.f);
    EXPECT_TRUE(plug->resetPending);  // Oversampling went through OnParamChange
    // The first call the host receives during opening asks for the product string.
    EXPECT_EQ(calls.at(0).opcode, vst2::audioMasterGetProductString);
}

TEST_F(Wrapper, HostAutomationReachesAnOpenEditorOnTheIdleCall) {
    std::vector<std::string> scripts;
    plug->SetWebViewFactory([&scripts](IWebView&, void*, int, int) {
        return std::make_unique<FakeWebView>(scripts);
    });
    // Opening returns 1 once the factory has given a web view. The scripts sent while opening are
    // then dropped, so that only the automation is counted.
    ASSERT_EQ(effect->dispatcher(effect, vst2::effEditOpen, 0, 0, nullptr, 0.f), 1);
    scripts.clear();
    effect->setParameter(effect, 4, 0.75f);
    EXPECT_TRUE(scripts.empty());  // queued, not sent from the host's thread
    effect->dispatcher(effect, vst2::effEditIdle, 0, 0, nullptr, 0.f);
    ASSERT_EQ(scripts.size(), 1u);
    // The value is formatted with six decimals: 0.75 gives "0.750000".
    EXPECT_EQ(scripts[0], "SPVFD(4, 0.750000)");
    EXPECT_EQ(effect->dispatcher(effect, vst2::effEditClose, 0, 0, nullptr, 0.f), 1);
}

// A restored chunk tells an open editor every value; one that fails tells it nothing.
TEST_F(Wrapper, OnlyARestoredChunkReachesAnOpenEditor) {
    std::vector<std::string> scripts;
    plug->SetWebViewFactory([&scripts](IWebView&, void*, int, int) {
        return std::make_unique<FakeWebView>(scripts);
    });
    ASSERT_EQ(effect->dispatcher(effect, vst2::effEditOpen, 0, 0, nullptr, 0.f), 1);
    void* data = nullptr;
    // Index 1 asks for the current program's chunk. The bytes are copied at once, so the test
    // holds its own copy while later dispatcher calls run.
    const intptr_t size = effect->dispatcher(effect, vst2::effGetChunk, 1, 0, &data, 0.f);
    ASSERT_GT(size, 1);
    std::vector<uint8_t> program(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    // The chunk with its last byte removed.
    std::vector<uint8_t> cut(program.begin(), program.end() - 1);
    scripts.clear();
    for (int isProgram : {1, 0})  // a cut program chunk fails as a program and as a bank
        EXPECT_EQ(effect->dispatcher(effect, vst2::effSetChunk, isProgram, intptr_t(cut.size()), cut.data(), 0.f), 0);
    EXPECT_EQ(scripts, std::vector<std::string>());
    // Only the whole chunk is accepted. It returns 1 and sends 13 scripts to the open page.
    EXPECT_EQ(effect->dispatcher(effect, vst2::effSetChunk, 1, intptr_t(program.size()), program.data(), 0.f), 1);
    EXPECT_EQ(scripts.size(), 13u);
    EXPECT_EQ(effect->dispatcher(effect, vst2::effEditClose, 0, 0, nullptr, 0.f), 1);
}

TEST(WrapperWithoutHost, WorksWithoutACallback) {
    // InstanceInfo{} gives no host callback. The latency change and the parameter report must then
    // go nowhere, yet initialDelay still becomes 5. No fixture closes this plug-in, so the test
    // closes it itself.
    Brenvale* plug = iplug::MakePlug(InstanceInfo{});
    plug->SetLatency(5);
    plug->InformHostOfParamChange(1, 0.5);
    vst2::AEffect* effect = &plug->GetAEffect();
    EXPECT_EQ(effect->initialDelay, 5);
    EXPECT_EQ(effect->dispatcher(effect, vst2::effClose, 0, 0, nullptr, 0.f), 1);
}

}  // namespace
