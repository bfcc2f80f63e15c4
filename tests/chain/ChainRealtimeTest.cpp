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

// Every Oversampling change resets the chain in the next block, on the audio thread: the host's
// rate and block size were set before, so the storage is there and nothing is allocated.
TEST_F(ChainTest, ResetsInBlocksDoNotAllocate) {
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        for (int blockSize : {64, 512, 1000}) {
            auto plug = MakePlug(rate, blockSize);
            Buffers b(blockSize);
            AllocationCounter counter;
            for (int k = 0; k < 12; ++k) {
                SetParam(*plug, kOversampling, k % 4);
                FillSignal(b, blockSize, blockSize * k);
                Process(*plug, b, blockSize);
                ASSERT_FALSE(plug->resetPending.load());
            }
            EXPECT_EQ(counter.Count(), 0u) << rate << " Hz, " << blockSize << " frames";
        }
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

// A host thread sets Oversampling while the audio thread resets the chain for earlier values: the
// chain ends up set for the value set last, whatever the interleaving.
TEST_F(ChainTest, OversamplingFromAnotherThreadEndsAtTheLastValue) {
    auto plug = MakePlug(48000, 64);
    Buffers b(64);
    Process(*plug, b, 64);
    std::atomic<bool> done{false};
    std::thread host([&] {
        for (int k = 0; !done.load(); ++k) SetParam(*plug, kOversampling, k % 3);
    });
    for (int k = 0; k < 500; ++k) {
        FillSignal(b, 64, 64 * k);
        Process(*plug, b, 64);
    }
    done = true;
    host.join();
    Process(*plug, b, 64);
    const int ratio = 1 << int(plug->GetParam(kOversampling)->Value());  // "None", "2X", "4X"
    EXPECT_EQ(plug->overSamplingRatio, ratio);
    EXPECT_EQ(plug->reverb.sampleRate, 48000 * ratio);
}
