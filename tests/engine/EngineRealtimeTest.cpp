/*
 * Tests that the engine can run in real time. Neither Process nor any setter may allocate, and
 * setters may run on another thread while Process runs. CallEverySetter moves every setting
 * through a range chosen by k, so each call changes all of them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AllocationCounter.h"
#include "EngineFixture.h"

using namespace enginetest;

namespace {
void CallEverySetter(ReferenceRevezure& e, int k) {
    // k maps to 4 to 16 lines, 4 to 20 bits, resampling at 8000 or 22050, high-passes of 20 to 399
    // Hz, low-passes of 1000 to 19999 Hz, predelay 1 to 399, reverb 500 to 9999 ms, and diffusion
    // 0 to 1.
    e.SetNumDelays(4 + k % 13);
    e.SetBitDepth(4 + k % 17);
    e.SetResampleRate((k % 2) ? 22050 : 8000);
    e.SetFbkHighPassFreq(20 + k % 380);
    e.SetFbkLowPassFreq(1000 + k % 19000);
    e.SetInHighPassFreq(20 + k % 380);
    e.SetInLowPassFreq(1000 + k % 19000);
    e.SetPredelayTime(1 + k % 399);
    e.SetReverbTime(500 + k % 9500);
    e.SetDiffusion((k % 101) / 100.0);
}
}  // namespace

TEST(EngineRealtime, ProcessAndSettersDoNotAllocate) {
    auto e = MakeEngine();
    MakeReady(*e, 96000, 2);
    Block b(2, 512);
    // The engine and block are made before the counter, so only the loop's calls are measured.
    AllocationCounter counter;
    for (int k = 0; k < 200; ++k) {
        CallEverySetter(*e, k);
        e->SetNumchans(2);
        e->SetBlockSize(512);
        e->Process(b.io(), 512);
    }
    EXPECT_EQ(counter.Count(), 0u);
}

// One thread changes every setting while another processes; TSan checks the hand-over and each
// block must stay finite.
TEST(EngineRealtime, SettersRunBesideProcess) {
    auto e = MakeEngine();
    MakeReady(*e, 48000, 2);
    std::atomic<bool> done{false};
    std::thread setter([&] {
        // Keeps changing every setting until the processing loop finishes.
        for (int k = 0; !done.load(); ++k) CallEverySetter(*e, k);
    });
    Block b(2, 64);
    for (int block = 0; block < 400; ++block) {
        for (int t = 0; t < 64; ++t) b.at(0, t) = b.at(1, t) = ((block * 64 + t) % 50) / 100.0;
        e->Process(b.io(), 64);
        // Only channel 0 is checked, and the first non-finite sample fails the test.
        for (int t = 0; t < 64; ++t) ASSERT_TRUE(std::isfinite(b.at(0, t)));
    }
    done = true;
    setter.join();
}
