// Programs, chunks and banks exchanged through the dispatcher of Brenvale.so.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BrenvaleBinary.h"
#include "NegativeLengthStates.h"

namespace {

using vst2test::Get;
using vst2test::GetChunk;
using vst2test::Open;
using vst2test::Set;

// Takes the bytes by value, so the pointer handed to the dispatcher points into a copy this test
// owns. Index 0 restores a bank and index 1 a single program, with the size passed as the value
// argument.
intptr_t SetChunk(vst2host::HostInstance& h, std::vector<uint8_t> bytes, bool bank) {
    return h.Dispatch(vst2::effSetChunk, bank ? 0 : 1, intptr_t(bytes.size()), bytes.data());
}

// Lays out a program chunk as the 8-byte header, a 4-byte length and the text with no terminator.
// For a 495-byte text that gives 8 + 4 + 495 = 507 bytes, the size of a fresh chunk.
std::vector<uint8_t> ProgramChunk(const std::string& json) {
    std::vector<uint8_t> bytes = vst2test::ChunkHeader();
    const int32_t n = int32_t(json.size());
    // Copies the raw bytes of the int, so the length field is in the machine's byte order. This is
    // why the fresh chunk's length 495 reads EF 01 00 00 on a little-endian build.
    bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&n), reinterpret_cast<const uint8_t*>(&n) + 4);
    bytes.insert(bytes.end(), json.begin(), json.end());
    return bytes;
}

// Reads all 13 parameters, so comparing two of these vectors fails on any single parameter that
// differs.
std::vector<float> Values(vst2host::HostInstance& h) {
    std::vector<float> v;
    for (int i = 0; i < 13; ++i) v.push_back(Get(h, i));
    return v;
}

// Instance a changes a parameter and its program. Instance b must still hold the default of
// parameter 3 and program 0, and the two program chunks must differ.
TEST(BrenvaleState, InstancesAreIndependent) {
    auto a = Open();
    auto b = Open();
    Set(*a, 3, 0.9f);
    a->Dispatch(vst2::effSetProgram, 0, 4);
    EXPECT_FLOAT_EQ(Get(*b, 3), float((1000.0 - 500.0) / 9500.0));
    EXPECT_EQ(b->Dispatch(vst2::effGetProgram), 0);
    EXPECT_NE(GetChunk(*a, false), GetChunk(*b, false));
}

TEST(BrenvaleState, FreshProgramChunkIsHeaderAndDefaultState) {
    auto host = Open();
    const auto chunk = GetChunk(*host, false);
    // A fresh program chunk holds the 8-byte header, then 499 bytes of state: a 4-byte length and
    // 495 bytes of JSON.
    ASSERT_EQ(chunk.size(), 8u + 499u);
    EXPECT_EQ(std::vector<uint8_t>(chunk.begin(), chunk.begin() + 8), vst2test::ChunkHeader());
    EXPECT_EQ(std::vector<uint8_t>(chunk.begin() + 8, chunk.begin() + 12),
              (std::vector<uint8_t>{0xEF, 0x01, 0x00, 0x00}));
    const std::string text(chunk.begin() + 12, chunk.end());
    // The text starts with the first parameter, Bypass, and ends with the version field.
    EXPECT_EQ(text.substr(0, 41), R"({"params":[{"name":"Bypass","value":0.0},)");
    EXPECT_EQ(text.substr(text.size() - 20), R"(],"version":"1.0.0"})");
}

TEST(BrenvaleState, ProgramChunkRoundTripBetweenInstances) {
    auto a = Open();
    auto b = Open();
    const float values[13] = {0.f, 1.f, 0.37f, 0.61f, 0.12f, 0.8f, 0.25f, 0.5f, 0.25f, 0.75f,
                              0.33f, 0.1f, 0.9f};
    for (int i = 0; i < 13; ++i) Set(*a, i, values[i]);
    const auto chunk = GetChunk(*a, false);
    ASSERT_FALSE(chunk.empty());
    EXPECT_EQ(SetChunk(*b, chunk, false), 1);
    EXPECT_EQ(Values(*b), Values(*a));
    // Reading b back gives the very bytes it was given, so a restore neither rounds values nor
    // reorders the text.
    EXPECT_EQ(GetChunk(*b, false), chunk);
}

// Parameters are matched by exact name. The version field of another release is accepted, and
// names the plug-in lacks are skipped. Each of the later expectations checks one rule.
TEST(BrenvaleState, StateFromElsewhereRestoresValuesByName) {
    auto host = Open();
    const std::string json =
        R"({"version":"0.9", "params":[{"name":"Quality","value":20.0},)"
        R"({"name":"Reverb Length","value":5250},{"name":"dry / wet","value":10.0},)"
        R"({"name":"Quality","value":80.0},{"name":"Bit depth","value":3.0}]})";
    EXPECT_EQ(SetChunk(*host, ProgramChunk(json), false), 1);
    EXPECT_EQ(host->Text(vst2::effGetParamDisplay, 10), "80");   // the later element wins
    EXPECT_EQ(host->Text(vst2::effGetParamDisplay, 3), "5250");
    EXPECT_EQ(host->Text(vst2::effGetParamDisplay, 2), "50");    // name differs in case: ignored
    EXPECT_EQ(host->Text(vst2::effGetParamDisplay, 8), "4");     // clamped to the range
    // Without the header the same state is read from the first byte.
    auto bare = ProgramChunk(R"({"params":[{"name":"Density","value":25.0}]})");
    bare.erase(bare.begin(), bare.begin() + 8);
    EXPECT_EQ(SetChunk(*host, bare, false), 1);
    EXPECT_EQ(host->Text(vst2::effGetParamDisplay, 4), "25");
}

// Four refusals: an empty chunk, a header cut short, a 3-byte bank, and a negative size with a
// null pointer.
TEST(BrenvaleState, UnreadableChunksAnswerZero) {
    auto host = Open();
    EXPECT_EQ(SetChunk(*host, {}, false), 0);
    EXPECT_EQ(SetChunk(*host, {0x74, 0x66, 0x66, 0x70, 0x00}, false), 0);  // header cut short
    EXPECT_EQ(SetChunk(*host, {1, 2, 3}, true), 0);
    EXPECT_EQ(host->Dispatch(vst2::effSetChunk, 1, -5, nullptr), 0);
}

// The edit and the rename both land in slot 3, which is current. Passing index 0 to
// effSetProgramName renames the current program, as the "Edited" check shows.
TEST(BrenvaleState, BankRoundTripBetweenInstances) {
    auto a = Open();
    auto b = Open();
    a->Dispatch(vst2::effSetProgram, 0, 3);
    Set(*a, 2, 0.25f);  // a change to the current program travels in its slot
    char name[] = "Edited";
    a->Dispatch(vst2::effSetProgramName, 0, 0, name);
    const auto bank = GetChunk(*a, true);
    // At least the header plus 5 bytes per entry for 25 entries. Each entry holds at least a
    // 4-byte name length and a flag byte.
    ASSERT_GT(bank.size(), 8u + 25u * 5u);
    EXPECT_EQ(std::vector<uint8_t>(bank.begin(), bank.begin() + 8), vst2test::ChunkHeader());
    EXPECT_EQ(SetChunk(*b, bank, true), 1);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(b->Text(vst2::effGetProgramNameIndexed, i), a->Text(vst2::effGetProgramNameIndexed, i));
    EXPECT_EQ(b->Text(vst2::effGetProgramNameIndexed, 3), "Edited");
    b->Dispatch(vst2::effSetProgram, 0, 3);
    EXPECT_EQ(Values(*b), Values(*a));
    // Every restored slot now holds a state text, so the bank read back is the same again.
    auto c = Open();
    EXPECT_EQ(SetChunk(*c, GetChunk(*b, true), true), 1);
    c->Dispatch(vst2::effSetProgram, 0, 3);
    EXPECT_EQ(Values(*c), Values(*a));
    // Slot 9 is an untouched factory slot; after two bank restores it must still match b.
    c->Dispatch(vst2::effSetProgram, 0, 9);
    b->Dispatch(vst2::effSetProgram, 0, 9);
    EXPECT_EQ(Values(*c), Values(*b));
}

// Hosts and users hand over damaged data: every failed restore answers 0 and leaves values,
// program names and stored programs exactly as they were.
struct Snapshot {
    // Unlike the cap test's record, this one holds no program names. DamagedBanksChangeNothing
    // compares the names on its own.
    std::vector<float> values;
    std::vector<uint8_t> program, bank;
    bool operator==(const Snapshot& o) const { return values == o.values && program == o.program && bank == o.bank; }
};

Snapshot Take(vst2host::HostInstance& h) { return {Values(h), GetChunk(h, false), GetChunk(h, true)}; }

// Edits program 7 so that a failed restore that fell back to defaults would be seen. Parameters 2
// to 12 get 0.1 up to 0.6, and parameters 0 and 1 stay as they were.
std::unique_ptr<vst2host::HostInstance> EditedInstance() {
    auto host = Open();
    host->Dispatch(vst2::effSetProgram, 0, 7);
    for (int i = 2; i < 13; ++i) Set(*host, i, 0.05f * float(i));
    return host;
}

TEST(BrenvaleState, DamagedProgramChunksChangeNothing) {
    auto source = Open();
    const auto fresh = GetChunk(*source, false);  // 507 bytes: header, length, text
    ASSERT_EQ(fresh.size(), 507u);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> cases;
    // Each cut keeps a prefix of the fresh chunk. A cut of 495 leaves 12 bytes: the header and a
    // length with no text after it.
    for (size_t cut : {1, 2, 50, 104, 150, 200, 495})
        cases.emplace_back("cut by " + std::to_string(cut), std::vector<uint8_t>(fresh.begin(), fresh.end() - long(cut)));
    std::vector<uint8_t> promise = vst2test::ChunkHeader();
    // The length field promises 255 bytes, but only 104 follow.
    for (uint8_t b : {0xff, 0x00, 0x00, 0x00}) promise.push_back(b);
    promise.insert(promise.end(), 104, 0x41);
    cases.emplace_back("length 255, 104 bytes follow", promise);
    const std::string el = R"({"name":"Quality","value":30.0})";
    // Cases: a bare array, a boolean value, params as an object, an element without a name,
    // trailing bytes after valid JSON, and no JSON at all.
    for (const std::string& text : std::vector<std::string>{"[" + el + "]", R"({"params":[{"name":"Bypass","value":true}]})",
                                    R"({"params":{"a":1}})", "{\"params\":[" + el + R"(,{"value":1}]})",
                                    "{\"params\":[" + el + "]}x", std::string("not json at all")})
        cases.emplace_back(text, ProgramChunk(text));
    auto bare = ProgramChunk("{\"params\":[" + el + "]");  // without the header, cut short
    bare.erase(bare.begin(), bare.begin() + 8);
    cases.emplace_back("headerless, unclosed", bare);
    std::vector<uint8_t> raw(40, 0);  // five raw values: Bypass, Oversampling .. Density all 0
    cases.emplace_back("40 bytes of raw values", raw);

    auto host = EditedInstance();
    const Snapshot before = Take(*host);
    // Every case goes to the same instance. The snapshot is compared after each one, so a case
    // that changed anything is caught on its own.
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(SetChunk(*host, bytes, false), 0);
        EXPECT_TRUE(Take(*host) == before);
    }
}

// A length field below zero announces nothing the plug-in writes: refused whole, behind the header
// or bare, alone or as a bank's entry; four zero bytes still begin the raw form.
TEST(BrenvaleState, NegativeLengthFieldIsRefusedWhole) {
    auto host = EditedInstance();
    const Snapshot before = Take(*host);
    // Each negative-length state is tried twice, bare and behind the header.
    for (const auto& [what, bare] : statetest::NegativeLengthStates()) {
        std::vector<uint8_t> headed = vst2test::ChunkHeader();
        headed.insert(headed.end(), bare.begin(), bare.end());
        EXPECT_EQ(SetChunk(*host, bare, false), 0) << what;
        EXPECT_EQ(SetChunk(*host, headed, false), 0) << what << ", behind the header";
        EXPECT_TRUE(Take(*host) == before) << what;
    }

    // A fresh bank ends with a factory slot in the raw form: the same bytes behind a length of -1.
    auto source = Open();
    std::vector<uint8_t> bank = GetChunk(*source, true);
    // The last 104 bytes are the raw values of the final factory slot: at 8 bytes per value, 13
    // parameters.
    const auto raw = bank.end() - 104;
    ASSERT_EQ(std::vector<uint8_t>(raw, raw + 4), std::vector<uint8_t>(4, 0));
    bank.insert(raw, 4, 0xff);
    EXPECT_EQ(SetChunk(*host, bank, true), 0);
    EXPECT_TRUE(Take(*host) == before);

    // The raw form itself is still accepted after the refusals, so only the negative length was
    // refused. The display checks show its values were applied.
    EXPECT_EQ(SetChunk(*host, statetest::RawState(), false), 1);
    EXPECT_EQ(host->Text(vst2::effGetParamDisplay, 0), "on");
    EXPECT_EQ(host->Text(vst2::effGetParamDisplay, 1), "2X");
    EXPECT_EQ(host->Text(vst2::effGetParamDisplay, 3), "7000");
}

TEST(BrenvaleState, DamagedBanksChangeNothing) {
    auto source = Open();
    const auto bank = GetChunk(*source, true);
    ASSERT_GT(bank.size(), 300u);
    // The last entry, a factory slot, ends in its flag byte 1 and 104 bytes of raw values.
    ASSERT_EQ(bank[bank.size() - 105], 1);
    // Copies the fresh bank with only the last entry's flag byte replaced. The cap test's banks
    // use 0 for "name only" and 1 for "state follows".
    const auto flagged = [&bank](uint8_t flag) {
        std::vector<uint8_t> bytes = bank;
        bytes[bytes.size() - 105] = flag;
        return bytes;
    };
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
        {"cut to 300 bytes", std::vector<uint8_t>(bank.begin(), bank.begin() + 300)},
        {"cut by one byte", std::vector<uint8_t>(bank.begin(), bank.end() - 1)},
        {"a program chunk", GetChunk(*source, false)},
        {"the last entry's flag byte 2", flagged(2)},
        {"the last entry's flag byte 255", flagged(255)},
    };
    auto host = EditedInstance();
    const Snapshot before = Take(*host);
    std::vector<std::string> names;
    for (int i = 0; i < 25; ++i) names.push_back(host->Text(vst2::effGetProgramNameIndexed, i));
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(SetChunk(*host, bytes, true), 0);
        EXPECT_TRUE(Take(*host) == before);
        for (int i = 0; i < 25; ++i) EXPECT_EQ(host->Text(vst2::effGetProgramNameIndexed, i), names[size_t(i)]);
        // After each refused bank, the test also checks that slot 0 still equals a fresh
        // instance's program chunk.
        host->Dispatch(vst2::effSetProgram, 0, 0);  // slot 0 still holds the default state
        EXPECT_EQ(GetChunk(*host, false), GetChunk(*source, false));
        // Program 7 and its edits are applied again, so the next case is compared against the same
        // snapshot.
        host->Dispatch(vst2::effSetProgram, 0, 7);
        for (int i = 2; i < 13; ++i) Set(*host, i, 0.05f * float(i));
    }
}

}  // namespace
