// User preset loads that must change nothing: files that aren't regular (a FIFO, a link to a
// device), files far larger than any preset, and states that set no parameter.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "BoundedChild.h"
#include "EditorFixture.h"
#include "editor/FxpProgram.h"

namespace {

constexpr std::size_t kPresetCap = 1024 * 1024;  // the largest preset file that is read
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::string Bytes(const void* data, std::size_t size) { return std::string(static_cast<const char*>(data), size); }

// A program file of this plug-in holding chunk as its opaque chunk.
std::string ChunkFile(const std::string& programName, const std::string& chunk) {
    const auto file = editor::BuildFxpChunkProgram(0x5A497661, 10000, kNumParams, programName,
                                                   reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size());
    return std::string(file.begin(), file.end());
}

// The framework's chunk header, then a state text with its length.
std::string TextChunk(const std::string& text) {
    const std::int32_t header[2] = {0x70666674, 0x00010000};
    const std::int32_t n = std::int32_t(text.size());
    return Bytes(header, sizeof header) + Bytes(&n, 4) + text;
}

// The chunk header, then the raw form: one little-endian double per parameter.
std::string RawChunk(const std::array<double, kNumParams>& values) {
    const std::int32_t header[2] = {0x70666674, 0x00010000};
    return Bytes(header, sizeof header) + Bytes(values.data(), sizeof values);
}

// A parameter-list program file ("FxCk"): big-endian floats, normalized.
std::string ParamListFile(const std::string& programName, const std::array<double, kNumParams>& values) {
    std::string file = ChunkFile(programName, "").substr(0, 56);
    file.replace(8, 4, "FxCk");
    for (const double value : values) {
        const float v = float(value);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        for (int s = 24; s >= 0; s -= 8) file += char(bits >> s);
    }
    return file;
}

std::array<double, kNumParams> AllOf(double v) {
    std::array<double, kNumParams> values;
    values.fill(v);
    return values;
}

std::array<double, kNumParams> OneOf(int index, double v) {
    auto values = AllOf(kNaN);
    values[size_t(index)] = v;
    return values;
}

struct Snapshot {
    std::vector<double> values;
    int preset = -1;
    std::string name;
    IByteChunk stored;
    bool operator==(const Snapshot& o) const {
        return values == o.values && preset == o.preset && name == o.name && stored.IsEqual(o.stored);
    }
};

Snapshot Take(Brenvale& plug) {
    const int idx = plug.GetCurrentPresetIdx();
    return {plug.CurrentValues(), idx, plug.GetPresetName(idx), plug.GetPreset(idx)->chunk};
}

// "Hall - Dark hall" became "Renamed by null": a state that sets no parameter is a failed load,
// with no value, name or stored state changed and the page told why. A state that sets any
// parameter loads as before (stored files rely on it).
TEST_F(EditorFixture, LoadsThatSetNoParameterFail) {
    const auto el = [](const char* name, const char* value) {
        return std::string(R"({"name":")") + name + R"(","value":)" + value + "}";
    };
    struct Case {
        const char* what;
        std::string file;
        int param = -1;  // -1: the load fails; otherwise the parameter set, to value
        double value = 0.0;
    };
    const std::string name = "Renamed by null";
    const Case cases[] = {
        {"empty object", ChunkFile(name, TextChunk("{}"))},
        {"null", ChunkFile(name, TextChunk("null"))},
        {"null params", ChunkFile(name, TextChunk(R"({"params":null})"))},
        {"empty params", ChunkFile(name, TextChunk(R"({"params":[],"version":"1.0.0"})"))},
        {"only unknown names", ChunkFile(name, TextChunk("{\"params\":[" + el("Gain", "1.0") + "," +
                                                         el("quality", "30.0") + "]}"))},
        {"raw values, all NaN", ChunkFile(name, RawChunk(AllOf(kNaN)))},
        {"parameter list, all NaN", ParamListFile(name, AllOf(kNaN))},
        {"parameter list, all infinite", ParamListFile(name, AllOf(kInf))},
        {"one parameter by name", ChunkFile(name, TextChunk("{\"params\":[" + el("Quality", "30.0") + "]}")),
         kQuality, 30.0},
        {"one raw value", ChunkFile(name, RawChunk(OneOf(kReverbLength, 2000.0))), kReverbLength, 2000.0},
        {"one listed value", ParamListFile(name, OneOf(kReverbLength, 0.5)), kReverbLength, 5250.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plug.reset();
        Open();
        Request(100, "Hall - Dark hall");
        const Snapshot before = Take(*plug);
        ASSERT_EQ(before.name, "Hall - Dark hall");
        std::ofstream(Settings() / "case.fxp", std::ios::binary) << c.file;
        Request(101, "case");
        if (c.param < 0) {
            ASSERT_EQ(view->scripts.size(), 1u);  // the reason alone
            EXPECT_EQ(SamfdPayload(view->scripts[0], 203), "Not loaded: the preset sets none of this plug-in's controls.");
            EXPECT_TRUE(Take(*plug) == before);
            EXPECT_FALSE(plug->LoadPresetFromFXP((Settings() / "case.fxp").string().c_str()));
            EXPECT_TRUE(Take(*plug) == before);
        } else {
            EXPECT_EQ(view->scripts.size(), 14u);  // every value, then the list
            EXPECT_EQ(plug->GetParam(c.param)->Value(), c.value);
            EXPECT_STREQ(plug->GetPresetName(before.preset), name.c_str());
        }
    }
}

// A FIFO (which blocked the page's thread in open) and a link to /dev/zero (read without end) are
// refused without reading; so is a regular file larger than the cap, however well it starts. A
// link to a preset file, and a file of exactly the cap, load. Each case runs in a child process,
// bounded in time and memory, so that a reader that blocks or runs away fails the test.
TEST_F(EditorFixture, OnlyRegularFilesWithinTheCapLoad) {
    Open();
    plug->GetParam(kReverbLength)->Set(7777.0);
    Request(102, "Good");
    plug->GetParam(kReverbLength)->Set(600.0);
    const std::string good = ReadBytes(Settings() / "Good.fxp");

    ASSERT_EQ(mkfifo((Settings() / "Pipe.fxp").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", Settings() / "Zero.fxp");
    std::filesystem::create_symlink("Good.fxp", Settings() / "Linked.fxp");
    for (const auto& [file, size] : {std::pair{"Largest.fxp", kPresetCap}, std::pair{"Huge.fxp", kPresetCap + 1}}) {
        std::ofstream(Settings() / file, std::ios::binary) << good;
        std::filesystem::resize_file(Settings() / file, size);  // zeros after the state, which reads alone
    }
    const std::pair<const char*, bool> cases[] = {
        {"Pipe", false}, {"Zero", false}, {"Huge", false}, {"Linked", true}, {"Largest", true}};
    for (const auto& [name, loads] : cases) {
        SCOPED_TRACE(name);
        const Snapshot before = Take(*plug);
        const int result = bounded::RunInChild([&, name = name, loads = loads] {
            Request(101, name);
            // A load sends every value, then the list; a failure only the reason.
            const bool sent = view->scripts.size() == 14;
            if (!sent && (view->scripts.size() != 1 || view->scripts[0].rfind("SAMFD(203, ", 0) != 0)) return 3;
            const bool changed = !(Take(*plug) == before);
            const bool loaded = plug->LoadPresetFromFXP((Settings() / (std::string(name) + ".fxp")).string().c_str());
            if (loaded != loads || sent != loads || changed != loads) return 1;
            return loads && plug->GetParam(kReverbLength)->Value() != 7777.0 ? 2 : 0;
        });
        EXPECT_EQ(result, 0) << "-1: blocked, -2: killed (out of memory), 1: wrong outcome, 2: wrong value, 3: no reason";
    }
    EXPECT_EQ(std::filesystem::status(Settings() / "Pipe.fxp").type(), std::filesystem::file_type::fifo);
}

}  // namespace
