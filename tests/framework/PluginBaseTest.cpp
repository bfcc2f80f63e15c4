/*
 * TestPlug derives from IPlugPlain with three parameters (bool, int, double) and four preset
 * slots, and logs each notification it receives. MakePreset stores its raw arguments as doubles.
 * RestorePreset, by name or index, passes through Set, so values are rounded and clamped then, and
 * every parameter is notified. Also checked: UnserializeParams on short data, filling or pruning
 * free slots, and the version number in packed and decimal form.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "IPlugPlain.h"

namespace {

// vendorVersion packs the version as bytes 00 02 03 05.
Config TestConfig(int nPresets) {
    Config c;
    c.nParams = 3;
    c.nPresets = nPresets;
    c.channelIOStr = "1-1 2-2";
    c.vendorVersion = 0x00020305;
    return c;
}

// Three parameters (bool, int, double) and a log of the notifications.
class TestPlug : public IPlugPlain {
public:
    explicit TestPlug(int nPresets = 4) : IPlugPlain(InstanceInfo(), TestConfig(nPresets)) {
        GetParam(0)->InitBool("On", false);
        GetParam(1)->InitInt("Count", 5, 0, 10);
        GetParam(2)->InitDouble("Gain", 0.5, 0, 1, 0.1);
    }
    // Records index and source; every call checked here must come with offset -1.
    void OnParamChange(int idx, EParamSource source, int offset) override {
        log.push_back({idx, source});
        EXPECT_EQ(offset, -1);
    }
    // UI notifications are logged as -1 - idx, so parameter 0 appears as -1, apart from the
    // OnParamChange entries.
    void OnParamChangeUI(int idx, EParamSource source) override { log.push_back({-1 - idx, source}); }
    void OnRestoreState() override { ++restores; }
    std::vector<double> Values() const {
        return {GetParam(0)->Value(), GetParam(1)->Value(), GetParam(2)->Value()};
    }
    std::vector<std::pair<int, int>> log;
    int restores = 0;
};

// For each parameter in turn, one OnParamChange and then one OnParamChangeUI, both with source
// value 2.
const std::vector<std::pair<int, int>> kResetLog = {{0, 2}, {-1, 2}, {1, 2}, {-2, 2}, {2, 2}, {-3, 2}};

std::vector<double> RawDoubles(const IByteChunk& c) {
    // Reads the chunk as consecutive 8-byte doubles; integer division drops any trailing partial
    // value.
    std::vector<double> v(size_t(c.Size()) / 8);
    std::memcpy(v.data(), c.GetData(), v.size() * 8);
    return v;
}

TEST(PluginBase, PresetsStoreRawArgumentsUnroundedAndUnclamped) {
    TestPlug plug;
    // Stores the current values 0, 5 and 0.5 under the name "Empty".
    plug.MakeDefaultPreset();
    // 12 lies outside 0 to 10 but is stored unchanged.
    plug.MakePreset("Loud", 1, 12, 0.77);  // int, int, double, by parameter type
    // Five slots are asked for, but only slots 2 and 3 are free.
    plug.MakeDefaultPreset("Spare", 5);     // fills what is left, then stops
    EXPECT_EQ(plug.GetPresetName(0), std::string("Empty"));
    EXPECT_EQ(RawDoubles(plug.GetPreset(0)->chunk), (std::vector<double>{0, 5, 0.5}));
    EXPECT_EQ(RawDoubles(plug.GetPreset(1)->chunk), (std::vector<double>{1, 12, 0.77}));
    EXPECT_EQ(plug.GetPresetName(3), std::string("Spare"));
    plug.MakePreset("No room", 0, 0, 0.0);
    EXPECT_EQ(plug.NPresets(), 4);

    EXPECT_TRUE(plug.RestorePreset("Loud"));
    // The value 12 is clamped to 10 only at restore time.
    EXPECT_EQ(plug.Values(), (std::vector<double>{1, 10, 0.77}));  // set rounds and clamps
    EXPECT_EQ(plug.GetCurrentPresetIdx(), 1);
    EXPECT_EQ(plug.log, kResetLog);
    EXPECT_EQ(plug.restores, 1);
}

TEST(PluginBase, RecallByNameNeedsTheExactNameAndAReadableState) {
    TestPlug plug;
    plug.MakePreset("Loud", 1, 12, 0.77);
    plug.MakeDefaultPreset("Loud", 1);  // a second slot of the same name: the first one wins
    // Slot 1, the second "Loud", now holds no data.
    plug.GetPreset(1)->chunk.Clear();
    plug.MakePreset("Broken", 1, 1, 1.0);
    // The first value's 8 bytes stay whole; the second value is cut after 12 of its 16 bytes.
    plug.GetPreset(2)->chunk.Resize(20);  // ends inside the second value
    // Names must match exactly, including case.
    for (const char* name : {"loud", "", "Missing"}) EXPECT_FALSE(plug.RestorePreset(name)) << name;
    EXPECT_TRUE(plug.RestorePreset("Loud"));
    // Index 0 is the first slot named "Loud".
    EXPECT_EQ(plug.GetCurrentPresetIdx(), 0);
    EXPECT_FALSE(plug.RestorePreset(2));  // result -1: the recall fails
    EXPECT_FALSE(plug.RestorePreset(3));  // never initialised
    EXPECT_FALSE(plug.RestorePreset(9));
    EXPECT_EQ(plug.GetCurrentPresetIdx(), 0);
    // Failed restores never reach OnRestoreState.
    EXPECT_EQ(plug.restores, 1);
}

TEST(PluginBase, RawReaderThatRunsShortChangesNothing) {
    TestPlug plug;
    plug.GetParam(1)->Set(7);
    IByteChunk c;
    const double first = 1.0;
    c.Put(&first);
    c.PutBytes("abc", 3);  // 3 of the second value's 8 bytes
    // 8 + 3 = 11 bytes, so the second value is incomplete.
    EXPECT_EQ(plug.UnserializeParams(c, 0), -1);
    EXPECT_EQ(plug.Values(), (std::vector<double>{0, 7, 0.5}));  // not even the first value
    EXPECT_EQ(plug.log, kResetLog);  // every parameter is still notified

    plug.log.clear();
    EXPECT_EQ(plug.UnserializeParams(IByteChunk(), 0), -1);
    // An empty chunk and a negative start offset both fail too.
    EXPECT_EQ(plug.UnserializeParams(c, -1), -1);
    EXPECT_EQ(plug.Values(), (std::vector<double>{0, 7, 0.5}));
    // Each of the two failed calls notifies all three parameters again: 2 × 6 = 12 entries.
    EXPECT_EQ(plug.log.size(), 2 * kResetLog.size());
}

TEST(PluginBase, FreeSlotsAreFilledOrPruned) {
    TestPlug filled, pruned;
    for (TestPlug* plug : {&filled, &pruned}) plug->MakePreset("A", 0, 1, 0.1);
    // Filling keeps all four slots and initialises the free ones; slot 3 is checked and comes out
    // as "Empty".
    filled.EnsureDefaultPreset();
    pruned.PruneUninitializedPresets();
    ASSERT_EQ(filled.NPresets(), 4);
    EXPECT_EQ(filled.GetPresetName(3), std::string("Empty"));
    EXPECT_TRUE(filled.GetPreset(3)->initialized);
    ASSERT_EQ(pruned.NPresets(), 1);
    EXPECT_EQ(pruned.GetPresetName(0), std::string("A"));
}

TEST(PluginBase, VersionPackedAndDecimal) {
    TestPlug plug;
    // The decimal form reads the packed bytes 2, 3, 5 as 2 × 10000 + 3 × 100 + 5 = 20305.
    EXPECT_EQ(plug.GetPluginVersion(false), 0x00020305);
    EXPECT_EQ(plug.GetPluginVersion(true), 20305);
}

}  // namespace
