// Class infos whose state is at the most bytes a host may hand over, and one byte beyond, through
// the real component binary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AUTest.h"
#include "StatesAtTheCap.h"

namespace {

const auhost::Component& Binary() {
    static const auhost::Component component(BRENVALE_AU_PATH);
    return component;
}

std::string PresetName(auhost::Unit& unit) { return unit.ClassInfo()->FindString("name")->Text(); }

// Up to the cap the class info's data restores as any other, with the preset it names; one byte
// more is refused before it is read, with values and preset as they were.
TEST(AUStateCap, ClassInfoOverTheCapIsRefusedWhole) {
    for (const size_t size : statetest::kCapCases) {
        SCOPED_TRACE(std::to_string(size) + " bytes");
        auhost::Unit unit(Binary(), auhost::OpenPath::kFactory);
        unit.Set(au::kPropPresentPreset, au::Preset{5, nullptr});
        ASSERT_EQ(unit.SetParameter(3, 4321.5f), au::kNoErr);
        const std::vector<uint8_t> before = unit.State();
        const std::string presetBefore = PresetName(unit);

        auto info = unit.ClassInfo();
        const std::vector<uint8_t> state = statetest::PaddedState(size, 30);
        info->Set("name", new au::String("FX - Cheap and springy"));
        info->Set("data", new au::Data(state.data(), state.size()));
        const au::OSStatus status = unit.SetClassInfo(info.get());
        if (size > statetest::kMaxStateBytes) {
            EXPECT_EQ(status, au::kErrInvalidPropertyValue);
            EXPECT_EQ(unit.State(), before);
            EXPECT_EQ(PresetName(unit), presetBefore);
            continue;
        }
        EXPECT_EQ(status, au::kNoErr);
        EXPECT_EQ(PresetName(unit), "FX - Cheap and springy");
        float quality = 0;
        unit.GetParameter(10, &quality);
        EXPECT_EQ(quality, 30.f);
    }
}

}  // namespace
