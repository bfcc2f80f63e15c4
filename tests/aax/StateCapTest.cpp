// Chunks at the most bytes a host may hand over, and one byte beyond, through the real AAX binary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StatesAtTheCap.h"
#include "aaxhost/EffectInstance.h"
#include "aaxhost/Registration.h"
#include "vst2host/PluginLibrary.h"

namespace {

const aaxhost::RecordingEffect& Effect() {
    static vst2host::PluginLibrary library(BRENVALE_AAX_PATH);
    static const auto registration =
        aaxhost::Register(reinterpret_cast<aaxhost::RegisterProc>(library.Symbol("ACFRegisterPlugin")));
    return registration->Effect();
}

// Up to the cap a chunk restores as any other, and one holding the current values compares equal;
// one byte more is refused before it is read, with nothing changed and nothing told to the host,
// and compares unequal.
TEST(AAXStateCap, ChunksOverTheCapAreRefusedWhole) {
    for (const size_t size : statetest::kCapCases) {
        SCOPED_TRACE(std::to_string(size) + " bytes");
        aaxhost::EffectInstance instance(Effect(), *Effect().Variant(2, 2), 44100.0);
        ASSERT_EQ(instance.SetParam(instance.FindParameter("Dry / Wet"), 0.8), AAX_SUCCESS);
        const std::vector<uint8_t> before = instance.GetChunk();
        const bool fits = size <= statetest::kMaxStateBytes;

        bool equal = !fits;
        EXPECT_EQ(instance.CompareChunk(statetest::PaddedState(size, 100), &equal), AAX_SUCCESS);
        EXPECT_EQ(equal, fits);

        instance.ClearParameterChanges();
        const AAX_Result result = instance.SetChunk(statetest::PaddedState(size, 30));
        if (!fits) {
            EXPECT_EQ(result, AAX_ERROR_INVALID_ARGUMENT);
            EXPECT_EQ(instance.GetChunk(), before);
            EXPECT_TRUE(instance.ParameterChanges().empty());
            continue;
        }
        EXPECT_EQ(result, AAX_SUCCESS);
        EXPECT_DOUBLE_EQ(instance.GetParam(instance.FindParameter("Quality")), 0.3);
    }
}

}  // namespace
