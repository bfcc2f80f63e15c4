#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "OverSampler.h"
#ifdef HAVE_ALLOCATION_COUNTER
#include "AllocationCounter.h"
#endif

namespace {

// Two channels of deterministic noise-like audio.
struct Stereo {
    std::vector<double> ch[2];
    explicit Stereo(int n, unsigned seed = 1) {
        for (auto& c : ch) {
            c.resize(n);
            for (double& x : c) {
                seed = seed * 1664525u + 1013904223u;
                x = double(seed >> 8) / double(1u << 24) - 0.5;
            }
        }
    }
    double* ptrs[2] = {nullptr, nullptr};
    double** Ptrs() {
        ptrs[0] = ch[0].data();
        ptrs[1] = ch[1].data();
        return ptrs;
    }
};

// Passes the processing-rate input through, scaled so the result differs from the input.
const OverSampler::BlockProcessFunc kHalf = [](double** in, double** out, int n) {
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < n; ++s) out[c][s] = 0.5 * in[c][s];
};

// Runs `input` through os in blocks of `block` frames, out of place.
Stereo Process(OverSampler& os, Stereo input, int block,
               const OverSampler::BlockProcessFunc& func = kHalf) {
    const int total = int(input.ch[0].size());
    Stereo out(total);
    for (int pos = 0; pos < total; pos += block) {
        const int n = std::min(block, total - pos);
        double* in[2] = {input.ch[0].data() + pos, input.ch[1].data() + pos};
        double* o[2] = {out.ch[0].data() + pos, out.ch[1].data() + pos};
        os.ProcessBlock(in, o, n, 2, 2, func);
    }
    return out;
}

}  // namespace

// The function runs `rate` times per host block, each time on the next block-length stretch of
// the up-sampled signal; at rate 1 once on the caller's own buffers.
TEST(OverSampler, CallsTheBlockFunctionRateTimesOnConsecutiveStretches) {
    struct Case { int factor; int rate; int n; };
    const Case cases[] = {{0, 1, 512}, {1, 2, 512}, {2, 4, 512}, {1, 2, 100}, {2, 4, 1}};
    for (const Case& c : cases) {
        OverSampler os(c.factor, true, 2, 2);
        os.Reset(512);
        ASSERT_EQ(os.GetRate(), c.rate);
        Stereo in(c.n), out(c.n);
        double** ip = in.Ptrs();
        double** op = out.Ptrs();
        struct Seen { double* in0; double* in1; double* out0; int n; };
        std::vector<Seen> seen;
        os.ProcessBlock(ip, op, c.n, 2, 2, [&](double** i, double** o, int n) {
            seen.push_back({i[0], i[1], o[0], n});
        });
        ASSERT_EQ(int(seen.size()), c.rate) << "factor " << c.factor;
        for (int k = 0; k < c.rate; ++k) {
            EXPECT_EQ(seen[k].n, c.n);
            EXPECT_EQ(seen[k].in0, seen[0].in0 + k * c.n);
            EXPECT_EQ(seen[k].in1, seen[0].in1 + k * c.n);
            EXPECT_EQ(seen[k].out0, seen[0].out0 + k * c.n);
        }
        if (c.rate == 1) {
            EXPECT_EQ(seen[0].in0, in.ch[0].data());
            EXPECT_EQ(seen[0].out0, out.ch[0].data());
        } else {
            EXPECT_NE(seen[0].in0, in.ch[0].data());
            EXPECT_NE(seen[0].out0, out.ch[0].data());
        }
    }
}

TEST(OverSampler, ClampsTheFactor) {
    EXPECT_EQ(OverSampler(7).GetRate(), 4);
    EXPECT_EQ(OverSampler(-3).GetRate(), 1);
    OverSampler os(0);
    os.SetOverSampling(9);
    EXPECT_EQ(os.GetFactor(), 2);
}

// The same factor again keeps the filter history; a new one switches rate, sizes for 512 frames
// and starts from silence.
TEST(OverSampler, SetOverSamplingResetsOnlyOnAChange) {
    const Stereo a(700, 1), b(300, 2);
    for (int factor : {1, 2}) {
        OverSampler untouched(factor, true, 2, 2), again(factor, true, 2, 2);
        untouched.Reset(1024);
        again.Reset(1024);
        Process(untouched, a, 1024);
        Process(again, a, 1024);
        again.SetOverSampling(factor);
        EXPECT_EQ(again.GetBlockSize(), 1024);
        EXPECT_EQ(Process(again, b, 1024).ch[1], Process(untouched, b, 1024).ch[1]);

        OverSampler switched(factor, true, 2, 2), fresh(3 - factor, true, 2, 2);
        Process(switched, a, 512);
        switched.SetOverSampling(3 - factor);
        EXPECT_EQ(switched.GetRate(), 1 << (3 - factor));
        EXPECT_EQ(switched.GetBlockSize(), 512);
        EXPECT_EQ(Process(switched, b, 512).ch[0], Process(fresh, b, 512).ch[0]);
    }
}

TEST(OverSampler, ResetClearsEveryStage) {
    const Stereo noise(2000, 3), probe(600, 4);
    for (int factor : {1, 2}) {
        OverSampler used(factor, true, 2, 2), fresh(factor, true, 2, 2);
        Process(used, noise, 512);
        used.Reset(256);
        fresh.Reset(256);
        const Stereo x = Process(used, probe, 256), y = Process(fresh, probe, 256);
        EXPECT_EQ(x.ch[0], y.ch[0]);
        EXPECT_EQ(x.ch[1], y.ch[1]);
    }
}

// A block longer than the last Reset allowed goes through in pieces that fit the buffers, with
// the same result as if the host had sent those pieces itself.
TEST(OverSampler, LongerBlockThanResetIsProcessedInPiecesThatFit) {
    const Stereo input(1000, 5);
    for (int factor : {1, 2}) {
        OverSampler big(factor, true, 2, 2), small(factor, true, 2, 2);
        big.Reset(128);
        small.Reset(128);
        int largest = 0;
        const Stereo x = Process(big, input, 1000, [&](double** in, double** out, int n) {
            largest = std::max(largest, n);
            kHalf(in, out, n);
        });
        const Stereo y = Process(small, input, 128);
        EXPECT_EQ(largest, 128);
        EXPECT_EQ(x.ch[0], y.ch[0]);
        EXPECT_EQ(x.ch[1], y.ch[1]);
    }
}

TEST(OverSampler, InPlaceEqualsOutOfPlace) {
    const Stereo input(1500, 6);
    for (int factor : {0, 1, 2}) {
        OverSampler a(factor, true, 2, 2), b(factor, true, 2, 2);
        const Stereo expected = Process(a, input, 512);
        Stereo buf = input;
        for (int pos = 0; pos < 1500; pos += 512) {
            const int n = std::min(512, 1500 - pos);
            double* p[2] = {buf.ch[0].data() + pos, buf.ch[1].data() + pos};
            b.ProcessBlock(p, p, n, 2, 2, kHalf);
        }
        EXPECT_EQ(buf.ch[0], expected.ch[0]);
        EXPECT_EQ(buf.ch[1], expected.ch[1]);
    }
}

// Only the first nOut outputs are written, and counts beyond those constructed are ignored.
TEST(OverSampler, WritesOnlyTheRequestedOutputChannels) {
    struct Case { int factor; int nIn; int nOut; int written; };
    const Case cases[] = {{1, 2, 1, 1}, {2, 1, 1, 1}, {1, 5, 9, 2}, {2, 2, 0, 0}};
    for (const Case& c : cases) {
        OverSampler os(c.factor, true, 2, 2);
        Stereo in(256, 7), out(256, 8);
        const Stereo before = out;
        os.ProcessBlock(in.Ptrs(), out.Ptrs(), 256, c.nIn, c.nOut, kHalf);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ(out.ch[ch] == before.ch[ch], ch >= c.written) << "channel " << ch;
    }
}

TEST(OverSampler, EmptyBlockCallsWithZeroFramesAndWritesNothing) {
    for (int factor : {0, 1, 2}) {
        OverSampler os(factor, true, 2, 2);
        Stereo in(4, 9), out(4, 10);
        const Stereo before = out;
        int calls = 0;
        os.ProcessBlock(in.Ptrs(), out.Ptrs(), 0, 2, 2, [&](double**, double**, int n) {
            EXPECT_EQ(n, 0);
            ++calls;
        });
        EXPECT_EQ(calls, 1 << factor);
        EXPECT_EQ(out.ch[0], before.ch[0]);
    }
}

// With block processing off the function sees one processing-rate frame per call.
TEST(OverSampler, FrameByFrameModeMatchesBlockMode) {
    const Stereo input(700, 11);
    for (int factor : {0, 1, 2}) {
        OverSampler block(factor, true, 2, 2), frames(factor, false, 2, 2);
        int calls = 0;
        const Stereo x = Process(frames, input, 350, [&](double** in, double** out, int n) {
            EXPECT_EQ(n, 1);
            ++calls;
            kHalf(in, out, n);
        });
        EXPECT_EQ(calls, 700 << factor);
        const Stereo y = Process(block, input, 350);
        EXPECT_EQ(x.ch[0], y.ch[0]);
        EXPECT_EQ(x.ch[1], y.ch[1]);
    }
}

#ifdef HAVE_ALLOCATION_COUNTER
// A function object holding one pointer, as the plug-in hands over per block, and the
// processing itself allocate nothing.
TEST(OverSampler, ProcessBlockDoesNotAllocate) {
    Stereo buf(512, 12);
    double gain = 0.5;
    double* g = &gain;
    for (int factor : {0, 1, 2}) {
        OverSampler os(factor, true, 2, 2);
        os.Reset(512);
        AllocationCounter counter;
        for (int i = 0; i < 2000; ++i) {
            OverSampler::BlockProcessFunc func = [g](double** in, double** out, int n) {
                for (int c = 0; c < 2; ++c)
                    for (int s = 0; s < n; ++s) out[c][s] = *g * in[c][s];
            };
            os.ProcessBlock(buf.Ptrs(), buf.Ptrs(), 512 - i % 3, 2, 2, func);
        }
        EXPECT_EQ(counter.Count(), 0u) << "factor " << factor;
    }
}
#endif

// After the signal stops, the stage histories must die out to exact zeros: first-order
// all-passes otherwise settle into a limit cycle of the smallest subnormals, which costs a
// processor without flush-to-zero dearly on every sample of silence.
TEST(OverSampler, SilenceAfterSignalBecomesExactZero) {
    for (int factor : {1, 2}) {
        OverSampler os(factor, true, 2, 2);
        Process(os, Stereo(4096, 13), 512);
        Stereo silence(512);
        silence.ch[0].assign(512, 0.0);
        silence.ch[1].assign(512, 0.0);
        Stereo out(512);
        for (int block = 0; block < 100; ++block) out = Process(os, silence, 512);
        for (int c = 0; c < 2; ++c)
            for (double x : out.ch[c]) ASSERT_EQ(x, 0.0) << "factor " << factor;
    }
}
