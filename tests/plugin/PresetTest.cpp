/*
 * Tests the preset slots. Slot 0 holds the serialized default state and slots 1..24 hold raw
 * factory chunks. Recall by exact name restores values and drives the engine, while a name in
 * another case changes nothing. A bank round trip turns every slot into state text.
 * ForgetNotifications and ExpectAllNotified bracket each recall to show that every parameter
 * passed through the mapping.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Brenvale.h"
#include "FactoryPresetNames.h"
#include "NotifiedParams.h"
#include "TempSettings.h"

namespace {

const char* const* const kNames = kFactoryPresetNames;

// Values in index order, so whole states compare as vectors.
std::vector<double> ValuesOf(const Brenvale& plug) {
    std::vector<double> v;
    for (int i = 0; i < kNumParams; ++i) v.push_back(plug.GetParam(i)->Value());
    return v;
}

using PresetTest = TempSettings;

TEST_F(PresetTest, SlotsHoldTheDefaultStateThenTheFactoryPresetsRaw) {
    Brenvale plug{InstanceInfo()};
    ASSERT_EQ(plug.NPresets(), 25);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(plug.GetPresetName(i), std::string(kNames[i]));
        // Slot 0 is 499 bytes like the default state. Each factory chunk is 104 bytes, i.e. 13
        // doubles.
        EXPECT_EQ(plug.GetPreset(i)->chunk.Size(), i == 0 ? 499 : 104) << i;
    }
    IByteChunk fresh;
    plug.SerializeState(fresh);
    // Slot 0 equals what SerializeState writes for a fresh plug-in.
    EXPECT_TRUE(plug.GetPreset(0)->chunk.IsEqual(fresh));
    double first[3];
    // A raw chunk starts with native doubles in parameter order: Bypass 0, Oversampling 0, Dry /
    // Wet 100.
    std::memcpy(first, plug.GetPreset(1)->chunk.GetData(), sizeof first);
    EXPECT_EQ(first[0], 0.0);
    EXPECT_EQ(first[1], 0.0);
    EXPECT_EQ(first[2], 100.0);
    // EXPECT_EQ treats -0.0 as equal to 0.0; signbit tells them apart.
    EXPECT_EQ(std::signbit(first[0]), false);
}

TEST_F(PresetTest, RecallsGiveTheTabledValuesAndReachTheEngine) {
    const struct {
        const char* name;
        std::map<int, double> values;
        int lines, rate, bits;
    } cases[] = {
        {"Plate - Drum plate",
         {{kDryWet, 50}, {kDensity, 0}, {kBitDepth, 16}, {kQuality, 100}, {kInHighPass, 39.760883},
          {kInLowPass, 10000}},
         16, 44100, 16},
        {"Room - Small room",
         {{kReverbLength, 500}, {kDensity, 90.41096}, {kFbkHighPass, 91.296919}, {kQuality, 72.602737},
          {kInHighPass, 20}, {kInLowPass, 1000}},
         12, 44100, 20},
        {"FX - Cheap and springy", {{kSampleRate, 3}, {kBitDepth, 8}, {kDensity, 9.589041}}, 4, 8000, 8},
        {"FX - Drums in toilette", {{kSampleRate, 1}, {kBitDepth, 12}}, 8, 22050, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Brenvale plug{InstanceInfo()};
        // Bypass and Oversampling are moved off their defaults so the recall is seen to set them
        // back to 0.
        plug.GetParam(kBypass)->Set(1);
        plug.GetParam(kOversampling)->Set(2);
        ForgetNotifications(plug);
        ASSERT_TRUE(plug.RestorePreset(c.name));
        EXPECT_EQ(plug.GetPresetName(plug.GetCurrentPresetIdx()), std::string(c.name));
        EXPECT_EQ(plug.GetParam(kBypass)->Value(), 0);
        EXPECT_EQ(plug.GetParam(kOversampling)->Value(), 0);
        for (auto [idx, value] : c.values) EXPECT_EQ(plug.GetParam(idx)->Value(), value) << idx;
        // The engine follows the preset: Quality 100 gives 16 lines, and Sample Rate index 3 gives
        // 8000 Hz.
        EXPECT_EQ(plug.reverb.numDelays.load(), c.lines);
        EXPECT_EQ(plug.reverb.resampleRate.load(), c.rate);
        EXPECT_EQ(plug.reverb.bitDepth.load(), c.bits);
        ExpectAllNotified(plug);
    }
}

TEST_F(PresetTest, RecallByAnotherCaseChangesNothing) {
    Brenvale plug{InstanceInfo()};
    plug.GetParam(kQuality)->Set(33);
    plug.resetPending = false;  // construction asks for the first reset
    const std::vector<double> before = ValuesOf(plug);
    // Names match case-sensitively. A failed recall leaves values, the current index and the reset
    // flag untouched.
    EXPECT_FALSE(plug.RestorePreset("room - small room"));
    EXPECT_EQ(ValuesOf(plug), before);
    EXPECT_EQ(plug.GetCurrentPresetIdx(), 0);
    EXPECT_FALSE(plug.resetPending.load());
}

TEST_F(PresetTest, Vst2BankRoundTripKeepsNamesAndValuesAsStates) {
    Brenvale writer{InstanceInfo()}, reader{InstanceInfo()};
    writer.ModifyCurrentPreset();
    IByteChunk bank;
    writer.SerializePresets(bank);

    std::vector<std::vector<double>> expected;
    // Expected values come from recalling each slot on the writer itself.
    for (int i = 0; i < 25; ++i) {
        ASSERT_TRUE(writer.RestorePreset(i));
        expected.push_back(ValuesOf(writer));
    }
    reader.ModifyCurrentPreset("Renamed");  // the bank brings the name back
    // The reader's slot 0 also takes a changed value, which the bank must overwrite.
    reader.GetParam(kDryWet)->Set(1);
    reader.ModifyCurrentPreset();

    EXPECT_EQ(reader.UnserializePresets(bank, 0), bank.Size());
    for (int i = 0; i < 25; ++i) {
        SCOPED_TRACE(i);
        const IByteChunk& stored = reader.GetPreset(i)->chunk;
        EXPECT_EQ(reader.GetPresetName(i), std::string(kNames[i]));
        ASSERT_GT(stored.Size(), 5);
        // Byte 4 follows the 4-byte length prefix, and state text opens with '{'.
        EXPECT_EQ(stored.GetData()[4], '{');  // every entry now holds a state text
        ASSERT_TRUE(reader.RestorePreset(i));
        EXPECT_EQ(ValuesOf(reader), expected[size_t(i)]);
    }
}

}  // namespace
