/*
 * Checks the fast engine, Revezure, against ReferenceRevezure bit for bit on each vector path the
 * processor supports. EnginePair builds both engines from the same seed and applies every setting
 * to both through Both. Its Process copies one input block into two, runs each engine in place,
 * and compares the outputs, then the per-line state. Other tests cover random setting changes,
 * every line count, very low rates and path selection. The last checks are that non-finite input
 * yields finite output, and that rate changes within a reserved rate, Process and the setters make
 * no allocations.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "AllocationCounter.h"
#include "EngineFixture.h"
#include "TallmorDSPLib/Revezure.h"

using namespace enginetest;
using TallmorDSPLib::Revezure;
using Path = Revezure::Path;

namespace {

// Each path is paired with the name used in failure messages; tests skip any path that
// Revezure::Supports rejects.
const std::pair<Path, const char*> kPaths[] = {{Path::kSse2, "SSE2"}, {Path::kAvx2, "AVX2"}, {Path::kAvx512, "AVX-512"}};

// Copies the double's bytes into an integer, so comparisons are by bit pattern: 0.0 and -0.0, or
// two NaNs, count as different here, unlike with ==.
std::uint64_t Bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The plain engine and the fast one on one vector path, with the same draws and settings.
struct EnginePair {
    std::unique_ptr<ReferenceRevezure> reference;
    std::unique_ptr<Revezure> fast;
    // Only the first chans channels of the output are compared, and ChangeOneSetting never sets
    // fewer lines than this.
    int chans;

    // Both engines get a RandomSource with the same seed, so their random draws start in step; the
    // default seed is 3.
    EnginePair(Path path, int rate, int chans_, std::uint64_t seed = 3)
        : reference(std::make_unique<ReferenceRevezure>(RandomSource(seed))),
          fast(std::make_unique<Revezure>(RandomSource(seed))), chans(chans_) {
        // Only the fast engine takes a path; callers check Supports first, so a refusal here is
        // reported as a failure.
        EXPECT_TRUE(fast->SetPath(path));
        Both([&](auto& e) { MakeReady(e, rate, chans); });
    }

    template <class F>
    void Both(F f) {
        f(*reference);
        f(*fast);
    }

    // Runs both on the same input; returns the first frame that differs in any bit, n when the
    // lines' outputs or modulators differ afterwards (the quantiser can hide a difference in the
    // output), or -1.
    int Process(Block& in, int n) {
        // Two separate copies are needed because each engine overwrites its block; both are always
        // two channels wide, even for mono.
        Block a(2, n), b(2, n);
        for (int c = 0; c < 2; ++c)
            for (int t = 0; t < n; ++t) a.at(c, t) = b.at(c, t) = in.at(c, t);
        reference->Process(a.io(), n);
        fast->Process(b.io(), n);
        // Output is checked first, so the earliest differing frame is reported before any
        // line-state difference.
        for (int t = 0; t < n; ++t)
            for (int c = 0; c < chans; ++c)
                if (Bits(a.at(c, t)) != Bits(b.at(c, t))) return t;
        // All 16 lines are compared, whatever the current line count, so state in unused lines
        // must match too.
        for (int i = 0; i < 16; ++i)
            if (Bits(reference->lineOut[i]) != Bits(fast->lineOut[i]) ||
                Bits(reference->lfoPhase[i]) != Bits(fast->lfoPhase[i]) ||
                Bits(reference->lfoRate[i]) != Bits(fast->lfoRate[i]))
                return n;
        // Only on a full match is the reference output written back into the caller's block.
        for (int c = 0; c < 2; ++c)
            for (int t = 0; t < n; ++t) in.at(c, t) = a.at(c, t);
        return -1;
    }
};

// A random but valid setting change on both engines.
void ChangeOneSetting(EnginePair& p, std::mt19937& rng) {
    // uniform_int_distribution bounds are inclusive, so pick(0, 10) has 11 outcomes.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    static constexpr int kResampleRates[] = {44100, 22050, 11025, 8000, 4000};
    // Outcomes 0 to 9 each call one setter; 10 falls to default, which sets the bit depth again,
    // so bit depth is drawn twice as often.
    switch (pick(0, 10)) {
        // The line count is drawn from the channel count up to 16, so there are never fewer lines
        // than channels.
        case 0: { const int n = pick(p.chans, 16); p.Both([&](auto& e) { e.SetNumDelays(n); }); break; }
        case 1: { const int b = pick(4, 20); p.Both([&](auto& e) { e.SetBitDepth(b); }); break; }
        case 2: { const int r = kResampleRates[pick(0, 4)]; p.Both([&](auto& e) { e.SetResampleRate(r); }); break; }
        case 3: { const double f = real(20, 400); p.Both([&](auto& e) { e.SetFbkHighPassFreq(f); }); break; }
        case 4: { const double f = real(1000, 20000); p.Both([&](auto& e) { e.SetFbkLowPassFreq(f); }); break; }
        case 5: { const double f = real(20, 400); p.Both([&](auto& e) { e.SetInHighPassFreq(f); }); break; }
        case 6: { const double f = real(1000, 20000); p.Both([&](auto& e) { e.SetInLowPassFreq(f); }); break; }
        case 7: { const double d = real(1, 400); p.Both([&](auto& e) { e.SetPredelayTime(d); }); break; }
        case 8: { const double ms = real(500, 10000); p.Both([&](auto& e) { e.SetReverbTime(ms); }); break; }
        case 9: { const double d = real(0, 1); p.Both([&](auto& e) { e.SetDiffusion(d); }); break; }
        // 4 + pick(0, 16) covers 4 to 20, the same range as case 1.
        default: { const int b = 4 + pick(0, 16); p.Both([&](auto& e) { e.SetBitDepth(b); }); break; }
    }
}

// Only the first chans channels are written; in mono, channel 1 keeps whatever it held before.
void FillInput(Block& b, int chans, int n, std::mt19937& rng) {
    std::uniform_real_distribution<double> level(-1.0, 1.0);
    // Gain is 0, 0.7, 1.4 or 2.1; with samples in [-1, 1), peaks reach up to 2.1.
    const double gain = std::uniform_int_distribution<int>(0, 3)(rng) * 0.7;  // silence up to overdrive
    for (int c = 0; c < chans; ++c)
        for (int t = 0; t < n; ++t) b.at(c, t) = gain * level(rng);
}

}  // namespace

// Long random runs: every setter, every line count, odd and single-frame blocks, rate changes.
TEST(FastEngine, MatchesTheReferenceBitForBitOnEveryPath) {
    // Includes a single frame, odd and prime sizes, and 512, the capacity of the Block used.
    static constexpr int kBlockSizes[] = {1, 2, 3, 7, 31, 64, 100, 257, 512};
    static constexpr int kRates[] = {44100, 48000, 96000, 8000};
    for (auto [path, name] : kPaths) {
        if (!Revezure::Supports(path)) {
            std::printf("%s: not on this processor\n", name);
            continue;
        }
        for (int chans : {1, 2}) {
            // The seed depends only on the channel count, so a failing step can be reproduced.
            std::mt19937 rng(1234 + chans);
            EnginePair p(path, 48000, chans);
            Block b(2, 512);
            for (int step = 0; step < 400; ++step) {
                // Zero to three setting changes per step; some blocks run with no change at all.
                const int changes = std::uniform_int_distribution<int>(0, 3)(rng);
                for (int c = 0; c < changes; ++c) ChangeOneSetting(p, rng);
                // This fires at steps 96, 193, 290 and 387, giving (step / 97) % 4 = 0, 1, 2, 3,
                // so the rate moves through 44100, 48000, 96000 and 8000 in turn.
                if (step % 97 == 96) {
                    const int rate = kRates[(step / 97) % 4];
                    p.Both([&](auto& e) { e.SetSampleRate(rate); });
                }
                // The index 0 to 8 covers all nine block sizes.
                const int n = kBlockSizes[std::uniform_int_distribution<int>(0, 8)(rng)];
                FillInput(b, chans, n, rng);
                const int differs = p.Process(b, n);
                // ASSERT ends the test at the first mismatch; the message gives the path, channel
                // count, step and block size needed to replay it.
                ASSERT_EQ(differs, -1) << name << " chans " << chans << " step " << step << " block " << n;
            }
        }
    }
}

// Every line count from the channel count to 16, and the lines' farthest reach: modulators at the
// top of their swing, the line count with the longest base delay, and well past a line's length.
TEST(FastEngine, EveryLineCountAndTheFarthestReadMatch) {
    for (auto [path, name] : kPaths) {
        if (!Revezure::Supports(path)) continue;
        for (int chans : {1, 2}) {
            for (int lines = chans; lines <= 16; ++lines) {
                // The seed changes with the line count, so each count gets its own random draws.
                EnginePair p(path, 8000, chans, 11 + lines);
                p.Both([&](auto& e) {
                    e.SetNumDelays(lines);
                    e.SetReverbTime(10000);
                    e.SetDiffusion(1.0);
                    // Phases cycle through 1.0, 0.999 and 0.998, so not every line sits at exactly
                    // the same point.
                    for (int i = 0; i < 16; ++i) e.lfoPhase[i] = 1.0 - 1e-3 * (i % 3);
                });
                std::mt19937 rng(lines);
                Block b(2, 509);
                // 12 blocks of 509 frames make 6108 frames at 8000 Hz.
                for (int block = 0; block < 12; ++block) {  // about 1.6 line lengths at 8 kHz
                    FillInput(b, chans, 509, rng);
                    ASSERT_EQ(p.Process(b, 509), -1) << name << " chans " << chans << " lines " << lines;
                }
            }
        }
    }
}

TEST(FastEngine, LinesBroughtBackResumeLikeTheReference) {
    for (auto [path, name] : kPaths) {
        if (!Revezure::Supports(path)) continue;
        EnginePair p(path, 44100, 2);
        std::mt19937 rng(5);
        Block b(2, 256);
        // The count drops and rises again, so lines that were switched off are brought back and
        // must continue exactly as the reference does.
        for (int lines : {16, 5, 16, 9, 2, 13, 16}) {
            p.Both([&](auto& e) { e.SetNumDelays(lines); });
            for (int k = 0; k < 6; ++k) {
                FillInput(b, 2, 256, rng);
                ASSERT_EQ(p.Process(b, 256), -1) << name << " lines " << lines;
            }
        }
    }
}

// Only the fast engine runs here; the check is that every output sample is finite.
TEST(FastEngine, NonFiniteInputIsTreatedAsSilence) {
    auto e = std::make_unique<Revezure>(RandomSource(1));
    MakeReady(*e, 48000, 2);
    Block b(2, 64);
    // A NaN in channel 0 at frame 3 and -infinity in channel 1 at frame 9.
    b.at(0, 3) = std::nan("");
    b.at(1, 9) = -INFINITY;
    // Each pass processes the block in place, so passes after the first feed the previous output
    // back in.
    for (int k = 0; k < 4; ++k) {
        e->Process(b.io(), 64);
        for (int t = 0; t < 64; ++t) ASSERT_TRUE(std::isfinite(b.at(0, t)) && std::isfinite(b.at(1, t)));
    }
}

TEST(FastEngine, AbsentPathIsRefusedAndAutoTakesTheWidest) {
    auto e = std::make_unique<Revezure>(RandomSource(1));
    ASSERT_TRUE(e->SetPath(Path::kAuto));
    // The expected choice is the widest supported path: AVX-512, then AVX2, then SSE2.
    const Path best = Revezure::Supports(Path::kAvx512) ? Path::kAvx512
                      : Revezure::Supports(Path::kAvx2) ? Path::kAvx2
                                                        : Path::kSse2;
    EXPECT_EQ(e->ActivePath(), best);
    // SSE2 is expected to be accepted on every processor this runs on.
    EXPECT_TRUE(e->SetPath(Path::kSse2));
    EXPECT_EQ(e->ActivePath(), Path::kSse2);
    // A refusal can only be checked where AVX-512 is absent; the refused call must leave SSE2
    // active.
    if (!Revezure::Supports(Path::kAvx512)) {
        EXPECT_FALSE(e->SetPath(Path::kAvx512));
        EXPECT_EQ(e->ActivePath(), Path::kSse2);
    }
}

// Storage reserved for the highest rate: a rate change below it only sets lengths and clears.
TEST(FastEngine, ResetsWithinTheReservedRateDoNotAllocateAndEmptyTheLines) {
    auto e = std::make_unique<Revezure>(RandomSource(2));
    // Reserve comes before MakeReady, so storage is sized for 192000 Hz before any rate is set.
    e->Reserve(192000);
    MakeReady(*e, 48000, 2);
    Block b(2, 512);
    // Constant 0.5 input puts non-zero values into the lines, so the zero check that follows tests
    // that they were actually cleared.
    for (int t = 0; t < 512; ++t) b.at(0, t) = b.at(1, t) = 0.5;
    for (int rate : {96000, 192000, 44100, 48000}) {
        e->Process(b.io(), 512);
        e->SetSampleRate(rate);
        for (int i = 0; i < 16; ++i)
            for (double v : e->LineHistory(i)) ASSERT_EQ(v, 0.0) << rate;
    }
    // Counting starts only after the first loop, so only the second loop's rate changes and blocks
    // are measured.
    AllocationCounter counter;
    // Every rate is at or below the reserved 192000, including 192000 itself twice, in a different
    // order from the first loop.
    for (int rate : {96000, 192000, 48000, 44100, 192000}) {
        e->SetSampleRate(rate);
        e->Process(b.io(), 512);
    }
    EXPECT_EQ(counter.Count(), 0u);
}

TEST(FastEngine, ProcessAndSettersDoNotAllocate) {
    auto e = std::make_unique<Revezure>(RandomSource(2));
    MakeReady(*e, 96000, 2);
    Block b(2, 512);
    AllocationCounter counter;
    for (int k = 0; k < 200; ++k) {
        // Across iterations, k % 15 and k % 17 give line counts 2 to 16 and bit depths 4 to 20;
        // every other value stays inside the range that ChangeOneSetting uses.
        e->SetNumDelays(2 + k % 15);
        e->SetBitDepth(4 + k % 17);
        e->SetResampleRate((k % 2) ? 22050 : 8000);
        e->SetFbkHighPassFreq(20 + k % 380);
        e->SetFbkLowPassFreq(1000 + k % 19000);
        e->SetInHighPassFreq(20 + k % 380);
        e->SetInLowPassFreq(1000 + k % 19000);
        e->SetPredelayTime(1 + k % 399);
        e->SetReverbTime(500 + k % 9500);
        e->SetDiffusion((k % 101) / 100.0);
        e->Process(b.io(), 512);
    }
    EXPECT_EQ(counter.Count(), 0u);
}

// At low engine rates the shortest delay bounds how many frames run between writes; below about
// 150 Hz a read can reach the frame's own write.
TEST(FastEngine, LowRatesWhereTheShortestDelayIsAFewSamplesMatch) {
    for (auto [path, name] : kPaths) {
        if (!Revezure::Supports(path)) continue;
        // 100 Hz lies below the roughly 150 Hz limit at which a read can reach its own frame's
        // write; 150 sits at the limit.
        for (int rate : {100, 150, 1000, 2000}) {
            EnginePair p(path, rate, 2);
            std::mt19937 rng(rate);
            Block b(2, 300);
            for (int k = 0; k < 8; ++k) {
                FillInput(b, 2, 300, rng);
                ASSERT_EQ(p.Process(b, 300), -1) << name << " at " << rate << " Hz";
            }
        }
    }
}
