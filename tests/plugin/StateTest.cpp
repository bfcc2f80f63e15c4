/*
 * Tests SerializeState and UnserializeState. A state is a 4-byte length followed by JSON text
 * naming each parameter. Reading also accepts a raw chunk of doubles, as the factory presets hold,
 * and returns the offset after the state or -1. A rejected text or a short raw chunk leaves every
 * value as it was before the read. Even then, as ExpectAllNotified checks after each read, every
 * parameter is passed through the mapping again and a reset is pending.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <string>

#include "Brenvale.h"
#include "NotifiedParams.h"
#include "TempSettings.h"

namespace {

using Values = std::array<double, kNumParams>;

// 495 bytes. Names are in parameter order, every value is printed with a decimal, and the version
// closes the object.
const std::string kDefaultText =
    R"({"params":[{"name":"Bypass","value":0.0},{"name":"Oversampling","value":0.0},)"
    R"({"name":"Dry / Wet","value":50.0},{"name":"Reverb Length","value":1000.0},)"
    R"({"name":"Density","value":50.0},{"name":"Fbk. High Pass","value":100.0},)"
    R"({"name":"Fbk. Low Pass","value":5000.0},{"name":"Pre delay","value":100.0},)"
    R"({"name":"Bit depth","value":16.0},{"name":"Sample Rate","value":0.0},)"
    R"({"name":"Quality","value":100.0},{"name":"In High Pass","value":100.0},)"
    R"({"name":"In Low Pass","value":5000.0}],"version":"1.0.0"})";

Values ValuesOf(const Brenvale& plug) {
    Values v{};
    for (int i = 0; i < kNumParams; ++i) v[size_t(i)] = plug.GetParam(i)->Value();
    return v;
}

// Padding bytes, then an int32 length and the text, so UnserializeState can be pointed at any
// start offset.
IByteChunk TextChunk(const std::string& text, int padding = 0) {
    IByteChunk c;
    c.Resize(padding);
    const int32_t n = int32_t(text.size());
    c.Put(&n);
    c.PutBytes(text.data(), int(text.size()));
    return c;
}

using StateTest = TempSettings;

TEST_F(StateTest, DefaultStateIsTheExactTextAndReadsBack) {
    Brenvale plug{InstanceInfo()};
    IByteChunk chunk;
    chunk.PutBytes("hdr", 3);  // appended after what is already there
    EXPECT_TRUE(plug.SerializeState(chunk));
    // 499 is the 4-byte length plus the 495 bytes of text.
    ASSERT_EQ(chunk.Size(), 3 + 499);
    ASSERT_EQ(kDefaultText.size(), 495u);
    const uint8_t* b = chunk.GetData();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b), 3), "hdr");
    // The length bytes EF 01 00 00 read 0x01EF = 495 in little-endian order.
    EXPECT_EQ(std::vector<int>(b + 3, b + 7), (std::vector<int>{0xEF, 0x01, 0x00, 0x00}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b) + 7, 495), kDefaultText);

    const Values before = ValuesOf(plug);
    ForgetNotifications(plug);
    // The return value is the offset after the state: 3 + 499.
    EXPECT_EQ(plug.UnserializeState(chunk, 3), 3 + 499);
    EXPECT_EQ(ValuesOf(plug), before);
    ExpectAllNotified(plug);
}

TEST_F(StateTest, ChangedValuesRoundTripExactly) {
    Brenvale writer{InstanceInfo()}, reader{InstanceInfo()};
    // These values need all 17 significant digits, so the text must carry doubles exactly. The
    // assert below shows Set kept each one unchanged.
    const Values changed = {1, 3, 0.1 + 0.2, 1234.5678901234567, 1.0 / 3.0, 20.000000000000004,
                            19999.999999999996, 1.0000000000000002, 20, 4, 72.602737, 399.99999,
                            1000.0000000000001};
    for (int i = 0; i < kNumParams; ++i) writer.GetParam(i)->Set(changed[size_t(i)]);
    ASSERT_EQ(ValuesOf(writer), changed);
    IByteChunk chunk;
    writer.SerializeState(chunk);
    EXPECT_EQ(reader.UnserializeState(chunk, 0), chunk.Size());
    EXPECT_EQ(ValuesOf(reader), changed);
}

struct TextCase {
    const char* what;
    std::string text;
    std::map<int, double> changes;  // against the defaults
    bool applied;                   // false: a corrupt JSON state, -1 and nothing changed
};

TEST_F(StateTest, TextsAreReadByNameOrRejectedWhole) {
    // Builds one params element with the value inserted verbatim as JSON.
    const auto el = [](const char* name, const char* value) {
        return std::string(R"({"name":")") + name + R"(","value":)" + value + "}";
    };
    // Names must match exactly in case and spacing, and unknown names are ignored. Member order is
    // free, a later duplicate wins, and values round and clamp as with Set. Any structural fault
    // rejects the whole text, even after valid elements, and the parse stops at a NUL.
    const TextCase cases[] = {
        {"reordered, spaced, extra members, other version",
         " {\n \"version\" : \"9\", \"extra\": [1],\t\"params\" : [ " + el("Quality", "20.5") +
             " ,\r\n {\"value\":3.0, \"x\":null, \"name\":\"Oversampling\"} ] } \n",
         {{kQuality, 20.5}, {kOversampling, 3}}, true},
        {"case or spacing differs", "{\"params\":[" + el("dry / wet", "10") + "," +
                                        el("Dry  / Wet", "10") + "]}", {}, true},
        {"the later duplicate wins", "{\"params\":[" + el("Quality", "20.0") + "," +
                                         el("Quality", "80.0") + "]}", {{kQuality, 80}}, true},
        {"integer and exponent values", "{\"params\":[" + el("Reverb Length", "2000") + "," +
                                            el("Pre delay", "1e2") + "," + el("Density", "-0") +
                                            "]}", {{kReverbLength, 2000}, {kDensity, 0}}, true},
        {"rounded when stepped, clamped",
         "{\"params\":[" + el("Reverb Length", "20000.0") + "," + el("Bit depth", "3.0") + "," +
             el("Oversampling", "2.5") + "," + el("Sample Rate", "1.4") + "," +
             el("Pre delay", "12.5") + "]}",
         {{kReverbLength, 10000}, {kBitDepth, 4}, {kOversampling, 3}, {kSampleRate, 1},
          {kPreDelay, 12.5}}, true},
        {"empty params", R"({"params":[]})", {}, true},
        {"no params", R"({"version":"1.0.0"})", {}, true},
        {"null params", R"({"params":null})", {}, true},
        {"top-level null", "null", {}, true},
        {"unknown name with a string value", "{\"params\":[" + el("Gain", "\"loud\"") + "]}", {},
         true},
        {"valid state before a NUL", "{\"params\":[" + el("Quality", "30.0") + "]}" +
                                         std::string(1, '\0') + "garbage", {{kQuality, 30}}, true},
        {"value true", "{\"params\":[" + el("Bypass", "true") + "]}", {}, false},
        {"params an object", R"({"params":{"a":1}})", {}, false},
        {"element without a name after valid ones",
         "{\"params\":[" + el("Quality", "30.0") + ",{\"value\":1}]}", {}, false},
        {"missing value", R"({"params":[{"name":"Quality"}]})", {}, false},
        {"characters after the closing brace", "{\"params\":[]}x", {}, false},
        {"top-level array", "[" + el("Quality", "30.0") + "]", {}, false},
        {"invalid before a NUL", std::string("{\"params\":[") + '\0' + "]}", {}, false},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        Brenvale plug{InstanceInfo()};
        Values expected = ValuesOf(plug);
        for (auto [idx, value] : c.changes) expected[size_t(idx)] = value;
        const IByteChunk chunk = TextChunk(c.text, 8);  // after an 8-byte header
        ForgetNotifications(plug);
        // Success returns 8 + 4 + the text size.
        EXPECT_EQ(plug.UnserializeState(chunk, 8), c.applied ? 12 + int(c.text.size()) : -1);
        EXPECT_EQ(ValuesOf(plug), expected);
        ExpectAllNotified(plug);
    }
}

// A 104-byte chunk is read as raw doubles, not as text.
TEST_F(StateTest, FactoryPresetChunkTakesTheRawPath) {
    Brenvale plug{InstanceInfo()};
    const IByteChunk raw = plug.GetPreset(15)->chunk;  // "Plate - Drum plate"
    ASSERT_EQ(raw.Size(), 104);
    ForgetNotifications(plug);
    EXPECT_EQ(plug.UnserializeState(raw, 0), 104);
    EXPECT_EQ(plug.GetParam(kInHighPass)->Value(), 39.760883);
    EXPECT_EQ(plug.GetParam(kReverbLength)->Value(), 800);
    ExpectAllNotified(plug);
}

TEST_F(StateTest, CorruptStateRestoresEveryValueFromBeforeTheRead) {
    Brenvale plug{InstanceInfo()};
    plug.GetParam(kQuality)->Set(42);
    plug.GetParam(kBypass)->Set(1);
    const Values before = ValuesOf(plug);
    // Valid up to the last element, which has a numeric name: Quality is applied, then rolled back.
    const std::string text =
        R"({"params":[{"name":"Quality","value":10.0},{"name":"Density","value":1.0},)"
        R"({"name":7,"value":1.0}],"version":"1.0.0","padding":"to make it longer than 104"})";
    // The text is at least 104 bytes, so it is not the factory chunk size.
    ASSERT_GE(text.size(), 104u);
    ForgetNotifications(plug);
    // Rejected with -1, which rolls back the Quality 10 and Density 1 already read.
    EXPECT_EQ(plug.UnserializeState(TextChunk(text), 0), -1);
    EXPECT_EQ(ValuesOf(plug), before);
    ExpectAllNotified(plug);
}

TEST_F(StateTest, RawChunkThatEndsEarlyChangesNothing) {
    Brenvale plug{InstanceInfo()};
    plug.GetParam(kBypass)->Set(1);
    plug.GetParam(kQuality)->Set(42);
    const Values expected = ValuesOf(plug);
    // An empty chunk and a 3-byte one both return -1.
    EXPECT_EQ(plug.UnserializeState(IByteChunk(), 0), -1);
    IByteChunk three;
    three.PutBytes("\0\0\0", 3);
    EXPECT_EQ(plug.UnserializeState(three, 0), -1);
    EXPECT_EQ(ValuesOf(plug), expected);  // Bypass stays on

    // Four whole values, then 5 bytes: none of them is applied.
    IByteChunk partial;
    // 37 bytes in all, short of the 104 a full raw chunk takes.
    for (double v : {0.0, 2.0, 25.0, 3000.0}) partial.Put(&v);
    partial.PutBytes("\1\2\3\4\5", 5);
    ForgetNotifications(plug);
    EXPECT_EQ(plug.UnserializeState(partial, 0), -1);
    EXPECT_EQ(ValuesOf(plug), expected);
    ExpectAllNotified(plug);
}

}  // namespace
