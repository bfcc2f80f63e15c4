// What the host hears when the editor recalls a preset or loads a user preset: an automation call
// for every parameter whose value moved, with its new value, and none for the others.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "Brenvale.h"
#include "MakePlug.h"
#include "TempSettings.h"
#include "vst2/EffectOpcodes.h"
#include "vst2/HostOpcodes.h"

namespace {

// One host callback as recorded: its opcode, its index and its float argument, which for an
// automation call is the new value.
struct Call {
    int32_t opcode;
    int32_t index;
    float opt;
    bool operator==(const Call& o) const { return opcode == o.opcode && index == o.index && opt == o.opt; }
};

void PrintTo(const Call& c, std::ostream* os) { *os << "{" << c.opcode << ", " << c.index << ", " << c.opt << "}"; }

// Global because the callback gets no context of its own; SetUp and the test clear it.
std::vector<Call> calls;

// Answers 0 to every host request and keeps each one in call order.
intptr_t Record(void*, int32_t opcode, int32_t index, intptr_t, void*, float opt) {
    calls.push_back({opcode, index, opt});
    return 0;
}

struct Request {
    int tag;
    std::string payload;
};

struct Case {
    const char* what;
    std::vector<std::pair<int, float>> hostValues;  // set through the record first
    std::vector<Request> earlier;                   // editor requests before the one observed
    Request request;
    size_t moved;  // values the request changes
    int displayUpdates;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

const std::vector<std::pair<int, float>> kSevenValues = {
    {kDryWet, 0.9f}, {kReverbLength, 0.7f}, {kDensity, 0.2f}, {kFbkHighPass, 0.4f},
    {kFbkLowPass, 0.3f}, {kPreDelay, 0.6f}, {kQuality, 0.5f}};

class EditorPresetReachesHost : public TempSettings, public testing::WithParamInterface<Case> {
protected:
    // TempSettings runs first, so the plug-in's settings folder is created under the temporary
    // root.
    void SetUp() override {
        TempSettings::SetUp();
        calls.clear();
        InstanceInfo info;
        info.hostCallback = Record;
        plug = iplug::MakePlug(info);
        effect = &plug->GetAEffect();
    }
    void TearDown() override {
        // effClose lets the plug-in end itself before the temporary folders are removed.
        if (effect) effect->dispatcher(effect, vst2::effClose, 0, 0, nullptr, 0.f);
        TempSettings::TearDown();
    }
    void Send(const Request& r) {
        // The payload goes over as tag, size and bytes, with no terminating zero counted.
        plug->SendArbitraryMsgFromUI(r.tag, -1, int(r.payload.size()), r.payload.data());
    }
    std::vector<float> Values() const {
        std::vector<float> v;
        for (int i = 0; i < kNumParams; ++i) v.push_back(effect->getParameter(effect, i));
        return v;
    }
    Brenvale* plug = nullptr;
    vst2::AEffect* effect = nullptr;
};

TEST_P(EditorPresetReachesHost, AsOneAutomationCallPerMovedValue) {
    const Case& c = GetParam();
    // Host values and earlier requests set the stage; the calls they cause are cleared, so only
    // the observed request's calls are compared.
    for (const auto& [index, value] : c.hostValues) effect->setParameter(effect, index, value);
    for (const Request& r : c.earlier) Send(r);
    const std::vector<float> before = Values();
    calls.clear();
    Send(c.request);
    const std::vector<float> after = Values();

    std::vector<Call> expected, automation;
    // One expected automation call per changed value, in index order, carrying the value read back
    // afterwards.
    for (int i = 0; i < kNumParams; ++i)
        if (after[size_t(i)] != before[size_t(i)]) expected.push_back({vst2::audioMasterAutomate, i, after[size_t(i)]});
    int displayUpdates = 0;
    for (const Call& call : calls) {
        if (call.opcode == vst2::audioMasterAutomate) automation.push_back(call);
        if (call.opcode == vst2::audioMasterUpdateDisplay) ++displayUpdates;
    }
    // Also checks that each case moves as many values as it claims, e.g. 2 for Empty after two
    // host changes.
    EXPECT_EQ(expected.size(), c.moved);
    EXPECT_EQ(automation, expected);
    EXPECT_EQ(displayUpdates, c.displayUpdates);
}

// A repeated preset or an unknown name moves nothing and must send no call; in the user preset
// case "Mine" is given before Empty, so loading it brings back all seven values.
INSTANTIATE_TEST_SUITE_P(
    Requests, EditorPresetReachesHost,
    testing::Values(
        Case{"factory preset", {}, {}, {100, "Plate - Vocal plate"}, 10, 0},
        Case{"the same preset again", {}, {{100, "Plate - Vocal plate"}}, {100, "Plate - Vocal plate"}, 0, 0},
        Case{"Empty", {{kReverbLength, 0.8f}, {kPreDelay, 0.2f}}, {}, {100, "Empty"}, 2, 0},
        Case{"a name no preset bears", {{kReverbLength, 0.8f}}, {}, {100, "No such preset"}, 0, 0},
        Case{"user preset", kSevenValues, {{102, "Mine"}, {100, "Empty"}}, {101, "Mine"}, 7, 1},
        Case{"missing user preset", {{kReverbLength, 0.8f}}, {}, {101, "Nobody's"}, 0, 0}),
    [](const testing::TestParamInfo<Case>& info) {
        // Keeps only letters and digits, e.g. "the same preset again" becomes thesamepresetagain.
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

}  // namespace
