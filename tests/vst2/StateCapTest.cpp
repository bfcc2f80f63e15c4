// Program and bank chunks at the most bytes a host may hand over, and one byte beyond, through the
// dispatcher of Brenvale.so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BrenvaleBinary.h"
#include "StatesAtTheCap.h"

namespace {

using vst2test::Get;
using vst2test::GetChunk;
using vst2test::Open;
using vst2test::Set;

const std::vector<uint8_t> kHeader = vst2test::ChunkHeader();

// A program chunk of `bytes` bytes: the header, then the padded state.
std::vector<uint8_t> Program(size_t bytes) {
    std::vector<uint8_t> chunk = kHeader;
    const std::vector<uint8_t> state = statetest::PaddedState(bytes - kHeader.size(), 30);
    statetest::Append(chunk, state.data(), state.size());
    return chunk;
}

void AppendName(std::vector<uint8_t>& bank, const std::string& name, uint8_t hasState) {
    const int32_t n = int32_t(name.size());
    statetest::Append(bank, &n, sizeof n);
    statetest::Append(bank, name.data(), name.size());
    bank.push_back(hasState);
}

// A bank of `bytes` bytes: program 0 "Padded" holds the padded state, the other 24 only a name.
std::vector<uint8_t> Bank(size_t bytes) {
    std::vector<uint8_t> rest;
    for (int i = 1; i < 25; ++i) AppendName(rest, "Name " + std::to_string(i), 0);
    std::vector<uint8_t> bank = kHeader;
    AppendName(bank, "Padded", 1);
    const std::vector<uint8_t> state = statetest::PaddedState(bytes - bank.size() - rest.size(), 30);
    statetest::Append(bank, state.data(), state.size());
    statetest::Append(bank, rest.data(), rest.size());
    return bank;
}

struct Instance {
    std::vector<float> values;
    std::vector<std::string> names;
    std::vector<uint8_t> program, bank;
    bool operator==(const Instance& o) const {
        return values == o.values && names == o.names && program == o.program && bank == o.bank;
    }
};

Instance Take(vst2host::HostInstance& h) {
    Instance s;
    for (int i = 0; i < 13; ++i) s.values.push_back(Get(h, i));
    for (int i = 0; i < 25; ++i) s.names.push_back(h.Text(vst2::effGetProgramNameIndexed, i));
    s.program = GetChunk(h, false);
    s.bank = GetChunk(h, true);
    return s;
}

// Up to the cap a chunk restores as any other; one byte more is refused before it is read:
// answered 0, with values, program names and stored programs as they were.
TEST(BrenvaleStateCap, ChunksOverTheCapAreRefusedWhole) {
    for (const bool bank : {false, true})
        for (const size_t size : statetest::kCapCases) {
            SCOPED_TRACE(std::string(bank ? "bank" : "program") + " of " + std::to_string(size) + " bytes");
            auto host = Open();
            host->Dispatch(vst2::effSetProgram, 0, 7);
            for (int i = 2; i < 13; ++i) Set(*host, i, 0.05f * float(i));
            const Instance before = Take(*host);
            std::vector<uint8_t> bytes = bank ? Bank(size) : Program(size);
            ASSERT_EQ(bytes.size(), size);

            const intptr_t answer = host->Dispatch(vst2::effSetChunk, bank ? 0 : 1, intptr_t(size), bytes.data());
            if (size > statetest::kMaxStateBytes) {
                EXPECT_EQ(answer, 0);
                EXPECT_TRUE(Take(*host) == before);
                continue;
            }
            EXPECT_EQ(answer, 1);
            if (bank) {
                EXPECT_EQ(host->Text(vst2::effGetProgramNameIndexed, 0), "Padded");
                EXPECT_EQ(host->Text(vst2::effGetProgramNameIndexed, 24), "Name 24");
                host->Dispatch(vst2::effSetProgram, 0, 0);
            }
            EXPECT_EQ(host->Text(vst2::effGetParamDisplay, 10), "30");
        }
}

}  // namespace
