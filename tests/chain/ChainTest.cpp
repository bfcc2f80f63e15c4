/*
 * Drives the Brenvale chain block by block through ChainTest and inspects its state. It covers
 * oversampling ratio, engine rate and latency once a block has applied the pending reset, and
 * channel layouts. It checks that bypass and dry-only output are bit exact and that wet output
 * matches a separately fed reference engine. It also covers when OnReset acts, buffer sizing for
 * grown, oversized and zero block sizes, subnormal flushing, and the tail size chosen by host
 * name.
 */
#include <gtest/gtest.h>

#include <algorithm>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "AllocationCounter.h"
#include "ChainFixture.h"
#include "ParamMapping.h"
#include "TallmorDSPLib/ReferenceRevezure.h"

namespace {

// Flush-to-zero and denormals-are-zero, the modes the chain runs its blocks in: set here rather
// than by the chain's own guard, so that a guard that sets nothing cannot hide in a reference too.
struct SubnormalsFlushed {
#if defined(__SSE__)
    // Initialised before the constructor body runs, so the caller's control word is captured
    // before the flush bits are ORed in, and the destructor restores exactly that word.
    const unsigned saved = _mm_getcsr();
    SubnormalsFlushed() { _mm_setcsr(saved | 0x8040); }
    ~SubnormalsFlushed() { _mm_setcsr(saved); }
#endif
};

// One expected outcome of a host rate plus an Oversampling setting; latency is 5 whenever the
// ratio exceeds 1 and 0 otherwise.
struct RateCase {
    double hostRate;
    int oversampling;  // parameter value: 0 None, 1 2X, 2 4X, 3 Auto
    int ratio;
    int engineRate;
    int latency;
};

}  // namespace

TEST_F(ChainTest, OversamplingRatioEngineRateAndLatency) {
    // Auto (3) gives 4 up to 48000, 2 above that up to 96000, and 1 beyond. It judges the rate as
    // given, so 48000.5 already gets 2, while the engine rate uses the whole rate: 48000 × 2 =
    // 96000.
    const RateCase cases[] = {
        {44100, 3, 4, 176400, 5}, {48000, 3, 4, 192000, 5}, {48000.5, 3, 2, 96000, 5},
        {88200, 3, 2, 176400, 5}, {96000, 3, 2, 192000, 5}, {96001, 3, 1, 96001, 0},
        {192000, 3, 1, 192000, 0}, {48000, 1, 2, 96000, 5}, {96000, 2, 4, 384000, 5},
        {44100, 0, 1, 44100, 0},
    };
    for (const RateCase& c : cases) {
        auto plug = MakePlug(c.hostRate);
        SetParam(*plug, kOversampling, c.oversampling);
        Buffers b(512);
        Process(*plug, b, 512);  // the pending reset acts at the next block
        EXPECT_EQ(plug->overSamplingRatio, c.ratio) << c.hostRate << " / " << c.oversampling;
        EXPECT_EQ(plug->overSampler.GetRate(), c.ratio) << c.hostRate;
        EXPECT_EQ(plug->reverb.sampleRate, c.engineRate) << c.hostRate << " / " << c.oversampling;
        EXPECT_EQ(plug->GetLatency(), c.latency) << c.hostRate << " / " << c.oversampling;
        // Each dry buffer must hold one host block at the oversampled rate, 512 × ratio frames.
        EXPECT_GE(plug->dryBuffers[0].size(), size_t(512 * c.ratio));
        EXPECT_FALSE(plug->resetPending.load());
    }
}

TEST_F(ChainTest, MonoInStereoOutCarriesTheProcessedMonoSignalOnBoth) {
    auto plug = MakePlug(44100, 512, 1, 2);
    Buffers b(512);
    for (int k = 0; k < 4; ++k) {
        FillSignal(b, 512, k * 512);
        Process(*plug, b, 512);
        // With one input connected the engine runs mono, and its single output is copied to both
        // outputs.
        EXPECT_EQ(plug->reverb.numChans, 1);
        EXPECT_EQ(b.out[0], b.out[1]);
    }
    SetParam(*plug, kBypass, 1);
    FillSignal(b, 512);
    Process(*plug, b, 512);
    // Bypassed, the one connected input goes unchanged to both outputs.
    EXPECT_EQ(b.out[0], b.in[0]);
    EXPECT_EQ(b.out[1], b.in[0]);
}

TEST_F(ChainTest, StereoInMonoOutWritesOnlyOutputZero) {
    auto plug = MakePlug(44100, 512, 2, 1);
    Buffers b(512);
    FillSignal(b, 512);
    // Output 1 is prefilled with 7.0, so any write to the unconnected output would show.
    b.out[1].assign(512, 7.0);
    Process(*plug, b, 512);
    EXPECT_EQ(plug->reverb.numChans, 2);
    EXPECT_EQ(b.out[1], std::vector<double>(512, 7.0));
    EXPECT_NE(b.out[0], std::vector<double>(512, 0.0));
}

TEST_F(ChainTest, NoOutputConnectedDoesNothingNotEvenAPendingReset) {
    auto plug = MakePlug(44100, 512, 2, 0);
    // 2X makes a reset pending, but with no output connected the block returns before acting on
    // it, so the flag stays set and the ratio stays 1.
    SetParam(*plug, kOversampling, 1);
    Buffers b(512);
    FillSignal(b, 512);
    b.out[0].assign(512, 3.0);
    const auto input = b.in;
    Process(*plug, b, 512);
    EXPECT_TRUE(plug->resetPending.load());
    EXPECT_EQ(plug->overSamplingRatio, 1);
    EXPECT_EQ(b.out[0], std::vector<double>(512, 3.0));
    EXPECT_EQ(b.in, input);
}

TEST_F(ChainTest, BypassIsBitExactAndFreezesTheEngine) {
    auto plug = MakePlug(48000);
    SetParam(*plug, kOversampling, 1);
    Buffers b(512);
    FillSignal(b, 512);
    Process(*plug, b, 512);
    SetParam(*plug, kBypass, 1);
    // Line history is captured once bypass is set; equality after three bypassed blocks shows the
    // engine was not run.
    const auto lines = plug->reverb.LineHistory(3);
    for (int k = 0; k < 3; ++k) {
        FillSignal(b, 512, 512 * (k + 1));
        const auto input = b.in;
        Process(*plug, b, 512);
        EXPECT_EQ(b.out, input);
    }
    EXPECT_EQ(plug->reverb.LineHistory(3), lines);
    EXPECT_EQ(plug->GetLatency(), 5);  // what the last reset set
}

TEST_F(ChainTest, DryOnlyIsBitExactWhileTheEngineRuns) {
    auto plug = MakePlug(44100);
    SetParam(*plug, kDryWet, 0);
    Buffers b(512);
    for (int k = 0; k < 4; ++k) {
        FillSignal(b, 512, 512 * k);
        const auto input = b.in;
        Process(*plug, b, 512);
        EXPECT_EQ(b.out, input);
    }
    // A moving LFO phase shows the engine kept processing although only the dry signal reached the
    // output.
    EXPECT_NE(plug->reverb.lfoPhase[0], 0.0);  // the engine kept running
}

// From blocks of a single frame up: a block of 1 is as much a block as any other.
TEST_F(ChainTest, WetOnlyEqualsTheEngineAlone) {
    for (int block : {512, 1}) {
        SCOPED_TRACE(block);
        auto plug = MakePlug(44100, block);
        SetParam(*plug, kDryWet, 100);
        // A reference engine in the same state: same settings, modulators and jitter sequence.
        auto reference = std::make_unique<TallmorDSPLib::ReferenceRevezure>(TallmorDSPLib::RandomSource(5));
        // Both engines draw jitter from sources built with the same seed, so their random
        // sequences match sample for sample.
        plug->reverb.SetRandomSource(TallmorDSPLib::RandomSource(5));
        reference->SetRandomSource(TallmorDSPLib::RandomSource(5));
        reference->lfoRate = plug->reverb.lfoRate;
        // Locals only for MapParamToEngine's signature; the reference gets every parameter through
        // the same mapping the plug-in uses.
        std::atomic<bool> unused{false};
        const std::atomic<double> chain{0.0};
        for (int i = 0; i < kNumParams; ++i) brenvale::MapParamToEngine(*plug, i, *reference, unused, chain);
        reference->SetSampleRate(44100);
        reference->SetNumchans(2);

        Buffers b(512);
        for (int k = 0; k < 8; ++k) {
            FillSignal(b, 512, 512 * k);
            auto expected = b.in;
            double* io[2] = {expected[0].data(), expected[1].data()};
            {
                // The reference runs under the same flush modes the chain uses, so subnormal
                // handling cannot differ between them.
                SubnormalsFlushed modes;
                reference->Process(io, 512);
            }
            // The 512 frames reach the plug-in in slices of block frames, offset by done; with
            // block 1 that is 512 separate calls.
            for (int done = 0; done < 512; done += block) {
                double* ins[2] = {b.inPtrs[0] + done, b.inPtrs[1] + done};
                double* outs[2] = {b.outPtrs[0] + done, b.outPtrs[1] + done};
                plug->ProcessBlock(ins, outs, std::min(block, 512 - done));
            }
            // Exact equality: the chain's wet path must add nothing to the engine's output.
            for (int c = 0; c < 2; ++c)
                for (int t = 0; t < 512; ++t) ASSERT_EQ(b.out[c][t], expected[c][t]) << "block " << k << " ch " << c << " frame " << t;
        }
    }
}

TEST_F(ChainTest, ResetActsOnlyWhenSomethingChanged) {
    auto plug = MakePlug(44100);
    Buffers b(512);
    FillSignal(b, 512);
    Process(*plug, b, 512);
    Process(*plug, b, 512);
    const auto held = plug->reverb.LineHistory(0);
    ASSERT_NE(held, std::vector<double>(held.size(), 0.0));
    plug->OnReset();  // nothing changed: the tail stays
    EXPECT_EQ(plug->reverb.LineHistory(0), held);

    // Forcing the flag makes OnReset clear the lines even though rate and block size are
    // unchanged.
    plug->resetPending = true;
    plug->OnReset();
    plug->OnReset();  // still pending: acts again
    EXPECT_EQ(plug->reverb.LineHistory(0), std::vector<double>(held.size(), 0.0));
    EXPECT_TRUE(plug->resetPending.load());  // only a block clears the flag
    Process(*plug, b, 512);
    EXPECT_FALSE(plug->resetPending.load());

    plug->SetSampleRate(44100.5);  // a fractional rate never matches the cached whole rate
    plug->OnReset();
    // The rate is cached as a whole number: 44100.5 is held as 44100.
    EXPECT_EQ(plug->cachedSampleRate, 44100);
}

TEST_F(ChainTest, BlockSizeGrowsFrom512To1024) {
    auto plug = MakePlug(44100);
    // Oversampling 2 is 4X, so every buffer needs four times the block.
    SetParam(*plug, kOversampling, 2);
    Buffers b(1024);
    Process(*plug, b, 512);
    plug->SetBlockSize(1024);
    plug->OnReset();  // off the audio thread: the storage grows here
    // 1024 × 4 frames per dry buffer, grown by the OnReset call rather than by the block that
    // follows.
    EXPECT_GE(plug->dryBuffers[0].size(), size_t(1024 * 4));
    FillSignal(b, 1024);
    {
        AllocationCounter counter;
        Process(*plug, b, 1024);  // ASan checks every buffer
        EXPECT_EQ(counter.Count(), 0u);
    }
    EXPECT_EQ(plug->cachedBlockSize, 1024);
    EXPECT_EQ(plug->overSampler.GetBlockSize(), 1024);
    EXPECT_EQ(plug->reverb.blockSize, 1024);
    EXPECT_GE(plug->dryBuffers[1].size(), size_t(1024 * 4));
}

TEST_F(ChainTest, OversizedBlocksAndBlockSizeZeroStayInsideTheBuffers) {
    for (int oversampling : {0, 1, 2}) {
        auto plug = MakePlug(44100, 256);
        SetParam(*plug, kOversampling, oversampling);
        Buffers b(2000);
        FillSignal(b, 2000);
        // 2000 frames against a block size of 256 must still leave finite output.
        Process(*plug, b, 2000);  // more frames than the host's own block size
        for (double v : b.out[0]) ASSERT_TRUE(std::isfinite(v));

        plug->SetBlockSize(0);
        FillSignal(b, 300);
        const auto input = b.in;
        Process(*plug, b, 300);  // nothing to size buffers by: passed through
        // With block size 0 the chain passes the input through unchanged.
        for (int t = 0; t < 300; ++t) ASSERT_EQ(b.out[0][t], input[0][t]);
    }
}

// Subnormal input passed dry leaves as zero: the block ran with subnormals flushed. The caller's
// modes are back afterwards.
TEST_F(ChainTest, ProcessBlockFlushesSubnormalsAndRestoresTheCallersModes) {
#if defined(__SSE__)
    auto plug = MakePlug(44100);
    SetParam(*plug, kDryWet, 0);
    Buffers b(512);
    // 1e-310 is subnormal for double; dry only, the output would equal it unless the block flushed
    // it to zero.
    for (std::vector<double>& channel : b.in) std::fill(channel.begin(), channel.end(), 1e-310);
    // Captured before the block so the assertion can show the chain restored the caller's control
    // word.
    const unsigned before = _mm_getcsr();
    Process(*plug, b, 512);
    EXPECT_EQ(_mm_getcsr(), before);
    EXPECT_EQ(b.out, std::vector<std::vector<double>>(2, std::vector<double>(512, 0.0)));
#endif
}

TEST_F(ChainTest, TailSizeIsSetForLogicOnly) {
    const std::pair<const char*, int> cases[] = {
        {"Logic Pro X", 16777215}, {"logic", 16777215}, {"REAPER", 0}, {"", 0}, {nullptr, 0}};
    // A case-insensitive match on "logic" gets the large tail size; other names, empty and null
    // all give 0.
    for (auto [name, tail] : cases) {
        auto plug = std::make_unique<Brenvale>(InstanceInfo());
        plug->SetHost(LookUpHost(name));
        plug->SetChannelsConnected(kInput, 2);
        plug->SetChannelsConnected(kOutput, 2);
        plug->OnReset();
        EXPECT_EQ(plug->GetTailSize(), tail) << (name ? name : "null");
    }
}
