// What the host's event listeners hear when the editor changes values: a parameter value event for
// every parameter that a recalled or loaded preset moved, none for the others, through either way
// a host opens the unit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "IPlugAU.h"
#include "TempSettings.h"
#include "auhost/Unit.h"

// Both entry points are linked into the test, so the unit is built in process rather than loaded
// from the binary.
extern "C" au::PlugInInterface* Brenvale_Factory(const au::ComponentDescription*);
extern "C" au::OSStatus Brenvale_Entry(au::ComponentParameters*, void*);

namespace {

using Notice = auhost::Unit::ParameterNotice;

// The bool picks the entry point: true opens through Brenvale_Entry, false through
// Brenvale_Factory.
class AUEditorChanges : public TempSettings, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        TempSettings::SetUp();
        unit = GetParam() ? std::make_unique<auhost::Unit>(&Brenvale_Entry)
                          : std::make_unique<auhost::Unit>(&Brenvale_Factory);
        plug = unit->Get<IPlugAU*>(au::kPropPlugInObject);
    }
    void TearDown() override {
        // The unit is destroyed before TempSettings tears down, while the temporary settings are
        // still in place.
        unit.reset();
        TempSettings::TearDown();
    }
    void Send(int tag, const std::string& name) {
        // The name goes as its size and bytes, without a terminator.
        plug->SendArbitraryMsgFromUI(tag, -1, int(name.size()), name.data());
    }
    std::vector<float> Values() {
        std::vector<float> v(13);
        for (au::ParameterID i = 0; i < 13; ++i) EXPECT_EQ(unit->GetParameter(i, &v[i]), au::kNoErr);
        return v;
    }
    std::unique_ptr<auhost::Unit> unit;
    IPlugAU* plug = nullptr;
};

TEST_P(AUEditorChanges, PresetsFromTheEditorNotifyEveryValueTheyMoved) {
    ASSERT_EQ(unit->SetParameter(7, 250.f), au::kNoErr);  // Pre delay
    Send(102, "Mine");
    struct Step {
        int tag;
        const char* name;
        size_t moved;
    };
    // Tag 102 saved Mine above with Pre delay at 250. Recalling a preset moves 10 values,
    // recalling it again moves none, Empty moves 10, loading Mine moves only Pre delay, and an
    // unknown name moves nothing.
    for (const Step& step : {Step{100, "Plate - Vocal plate", 10}, Step{100, "Plate - Vocal plate", 0},
                             Step{100, "Empty", 10}, Step{101, "Mine", 1}, Step{100, "No such preset", 0}}) {
        SCOPED_TRACE(std::to_string(step.tag) + " " + step.name);
        const std::vector<float> before = Values();
        unit->ClearParameterNotices();
        Send(step.tag, step.name);
        const std::vector<float> after = Values();
        std::vector<Notice> expected;
        for (au::ParameterID i = 0; i < 13; ++i)
            if (after[i] != before[i]) expected.push_back({i, after[i]});
        EXPECT_EQ(expected.size(), step.moved);
        EXPECT_EQ(unit->ParameterNotices(), expected);
    }
}

TEST_P(AUEditorChanges, AValueFromTheEditorNotifiesIt) {
    // 0.5 is normalized; the notice carries 5250, the midpoint of Reverb Length's range, 500 + 0.5
    // × 9500.
    plug->SendParameterValueFromUI(3, 0.5);  // Reverb Length
    EXPECT_EQ(unit->ParameterNotices(), (std::vector<Notice>{{3, 5250.f}}));
}

INSTANTIATE_TEST_SUITE_P(Paths, AUEditorChanges, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Entry" : "Factory"; });

}  // namespace
