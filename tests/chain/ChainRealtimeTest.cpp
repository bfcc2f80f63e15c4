#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AllocationCounter.h"
#include "ChainFixture.h"

namespace {

// Every parameter but Oversampling (whose change asks for a reset, which may allocate).
void ChangeParameters(Brenvale& plug, int k, void (*set)(Brenvale&, int, double)) {
    set(plug, kDryWet, k % 101);
    set(plug, kReverbLength, 500 + (k * 37) % 9500);
    set(plug, kDensity, k % 100);
    set(plug, kFbkHighPass, 20 + k % 380);
    set(plug, kFbkLowPass, 1000 + (k * 13) % 19000);
    set(plug, kPreDelay, 1 + k % 399);
    set(plug, kBitDepth, 4 + k % 17);
    set(plug, kSampleRate, k % 5);
    set(plug, kQuality, (k * 7) % 101);
    set(plug, kInHighPass, 20 + k % 380);
    set(plug, kInLowPass, 1000 + (k * 11) % 19000);
    set(plug, kBypass, (k % 50) == 0);
}

}  // namespace

TEST_F(ChainTest, BlocksWithChangingParametersDoNotAllocate) {
    for (int oversampling : {0, 3}) {
        auto plug = MakePlug(48000);
        SetParam(*plug, kOversampling, oversampling);
        Buffers b(512);
        Process(*plug, b, 512);  // the reset may allocate; what follows may not
        AllocationCounter counter;
        for (int k = 0; k < 2000; ++k) {
            ChangeParameters(*plug, k, &ChainTest::SetParam);
            FillSignal(b, 512, 512 * k);
            Process(*plug, b, 512);
        }
        EXPECT_EQ(counter.Count(), 0u) << oversampling;
    }
}

TEST_F(ChainTest, ParameterChangesFromAnotherThread) {
    auto plug = MakePlug(44100);
    Buffers b(256);
    Process(*plug, b, 256);
    std::atomic<bool> done{false};
    std::thread host([&] {
        for (int k = 0; !done.load(); ++k) ChangeParameters(*plug, k, &ChainTest::SetParam);
    });
    for (int k = 0; k < 300; ++k) {
        FillSignal(b, 256, 256 * k);
        Process(*plug, b, 256);
        for (double v : b.out[0]) ASSERT_TRUE(std::isfinite(v));
    }
    done = true;
    host.join();
}
