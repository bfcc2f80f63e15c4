// A long session through Brenvale.so, compressed: small and changing blocks, mostly at a low rate,
// with automation, program changes, state restores, block size and layout changes in between.
// Checked throughout: finite output no louder than +6 dBFS for a -18 dBFS input, no allocation on
// the audio thread (the counter this process interposes sees the plug-in's operator new), heap in
// use that stops growing, and (ASan builds) no leak at exit.
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BrenvaleBinary.h"
#include "vst2/SpeakerArrangement.h"

extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

using vst2host::HostInstance;

// Bytes of heap in use: the sanitizer's own count when it owns the heap, else the C library's.
size_t HeapInUse() {
    if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
    return mallinfo2().uordblks;
}

double EnvSeconds(const char* name, double fallback) {
    const char* v = std::getenv(name);
    return v ? std::atof(v) : fallback;
}

std::vector<uint8_t> GetChunk(HostInstance& h, bool bank) {
    void* data = nullptr;
    const intptr_t size = h.Dispatch(vst2::effGetChunk, bank ? 0 : 1, 0, &data);
    const auto* bytes = static_cast<const uint8_t*>(data);
    return size > 0 && bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
}

struct SoakCase {
    const char* name;
    int channels;
    uint32_t seed;
};

void PrintTo(const SoakCase& c, std::ostream* os) { *os << c.name; }

class Session {
public:
    Session(HostInstance& host, const SoakCase& c) : h(host), random(c.seed), channels(c.channels) {
        for (auto& b : in) b.resize(kMaxFrames);
        for (auto& b : out) b.resize(kMaxFrames);
        for (auto& b : inD) b.resize(kMaxFrames);
        for (auto& b : outD) b.resize(kMaxFrames);
        h.Dispatch(vst2::effOpen);
        // States to restore later, taken from the plug-in itself.
        for (int p : {2, 8, 19}) {
            h.Dispatch(vst2::effSetProgram, 0, p);
            programs.push_back(GetChunk(h, false));
        }
        bank = GetChunk(h, true);
        Configure();
    }

    // One host call of audio, with whatever the host does before it.
    void Step() {
        const double r = Uniform();
        const float overSampling = h.Effect()->getParameter(h.Effect(), 1);
        if (r < 0.0005) Configure();
        else if (r < 0.0015) h.Dispatch(vst2::effSetProgram, 0, Int(0, 24));
        else if (r < 0.002) Restore();
        const int frames = r < 0.01 ? Int(0, 2 * block) : Int(1, block);  // sometimes longer than announced
        {
            AllocationCounter counter;  // hosts automate from the audio thread too
            for (int k = 0, n = Uniform() < 0.3 ? Int(1, 3) : 0; k < n; ++k)
                h.Effect()->setParameter(h.Effect(), Int(0, 12), float(Uniform()));
            allocations += counter.Count();
        }
        // Oversampling asks for a reset when its value changes, whoever changes it.
        resetAsked |= h.Effect()->getParameter(h.Effect(), 1) != overSampling;
        Process(frames);
    }

    // The largest set-up the run uses, once, so buffers that only grow have grown before the heap
    // is first measured.
    void VisitLargest() {
        h.Effect()->setParameter(h.Effect(), 1, 2.f / 3.f);  // Oversampling 4X
        Configure(96000, 1024, true);
        Process(2 * 1024);
    }

    // The same set-up every time, so the heap in use can be compared between two points of the run.
    void Settle() {
        h.Effect()->setParameter(h.Effect(), 1, 0.f);  // Oversampling None
        Configure(44100, 512, false);
        Process(512);
    }

    double audioSeconds = 0;
    size_t allocations = 0;       // in ordinary blocks: must stay 0
    size_t resetAllocations = 0;  // in the first block after a rate, block size or Oversampling change
    double peak = 0;       // in ordinary blocks
    double resetPeak = 0;  // in the first block after a rate, block size or Oversampling change
    size_t nonFinite = 0;

private:
    static constexpr int kMaxFrames = 2 * 1024;

    void Process(int frames) {
        Signal(frames);
        const bool resetBlock = resetAsked;
        {
            AllocationCounter counter;
            if (doublePrecision) {
                double* ins[2] = {inD[0].data(), inD[1].data()};
                double* outs[2] = {outD[0].data(), outD[1].data()};
                h.Effect()->processDoubleReplacing(h.Effect(), ins, outs, frames);
            } else {
                float* ins[2] = {in[0].data(), in[1].data()};
                float* outs[2] = {out[0].data(), out[1].data()};
                h.Effect()->processReplacing(h.Effect(), ins, outs, frames);
            }
            (resetBlock ? resetAllocations : allocations) += counter.Count();
        }
        Check(frames, resetBlock);
        // A reset asked for is done by the first block that has frames.
        resetAsked = resetBlock && frames == 0;
        audioSeconds += frames / rate;
    }

    double Uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(random); }
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }

    // Suspend, new rate, block size, precision and layout, resume: what a host does between runs.
    void Configure() {
        // Mostly the lowest rate, where an audio hour costs least.
        const double rates[] = {11025, 44100, 48000, 96000};
        const int blocks[] = {16, 32, 64, 128, 256, 512, 1024};
        Configure(Uniform() < 0.85 ? 8000 : rates[Int(0, 3)], blocks[Int(0, 6)], Uniform() < 0.5);
    }
    void Configure(double newRate, int newBlock, bool newDoublePrecision) {
        h.Dispatch(vst2::effMainsChanged, 0, 0);
        rate = newRate;
        block = newBlock;
        doublePrecision = newDoublePrecision;
        h.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, float(rate));
        h.Dispatch(vst2::effSetBlockSize, 0, block);
        h.Dispatch(vst2::effSetProcessPrecision, 0, doublePrecision ? 1 : 0);
        vst2::SpeakerArrangement arrangement{};
        arrangement.type = channels == 1 ? vst2::kSpeakerArrMono : vst2::kSpeakerArrStereo;
        arrangement.numChannels = channels;
        h.Dispatch(vst2::effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&arrangement), &arrangement);
        h.Dispatch(vst2::effMainsChanged, 0, 1);
        resetAsked = true;
    }

    void Restore() {
        if (Uniform() < 0.2) {
            std::vector<uint8_t> copy = bank;
            EXPECT_EQ(h.Dispatch(vst2::effSetChunk, 0, intptr_t(copy.size()), copy.data()), 1);
        } else {
            std::vector<uint8_t> copy = programs[size_t(Int(0, int(programs.size()) - 1))];
            EXPECT_EQ(h.Dispatch(vst2::effSetChunk, 1, intptr_t(copy.size()), copy.data()), 1);
        }
    }

    // Noise and a wandering tone, peaking at 0.125 (-18 dBFS: a long, dense, fully wet reverb fed
    // with steady noise rightly builds up well above its input); now and then silence, so tails decay.
    void Signal(int frames) {
        const bool silent = (long(audioSeconds) / 7) % 3 == 2;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i) {
                phase += 2 * M_PI * (200.0 + 150.0 * std::sin(audioSeconds * 0.3)) / rate;
                const double v = silent ? 0.0 : 0.0625 * std::sin(phase) + 0.0625 * (2 * Uniform() - 1);
                in[c][size_t(i)] = float(v);
                inD[c][size_t(i)] = v;
            }
    }

    void Check(int frames, bool resetBlock) {
        double& p = resetBlock ? resetPeak : peak;
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i) {
                const double v = doublePrecision ? outD[c][size_t(i)] : out[c][size_t(i)];
                if (!std::isfinite(v)) ++nonFinite;
                else p = std::max(p, std::fabs(v));
            }
    }

    HostInstance& h;
    std::mt19937 random;
    const int channels;
    double rate = 44100;
    int block = 512;
    bool doublePrecision = false;
    bool resetAsked = true;
    double phase = 0;
    std::vector<float> in[2], out[2];
    std::vector<double> inD[2], outD[2];
    std::vector<std::vector<uint8_t>> programs;
    std::vector<uint8_t> bank;
};

class BrenvaleSoak : public testing::TestWithParam<SoakCase> {};

TEST_P(BrenvaleSoak, LongSessionStaysFiniteBoundedAndRealtimeSafe) {
    // Wall time per case; CI keeps it short, a longer run is one variable away.
    const double budget = EnvSeconds("BRENVALE_SOAK_SECONDS", 40.0);
    auto host = vst2test::Open();
    {
        AllocationCounter counter;  // proves the counter sees the plug-in's allocations at all
        GetChunk(*host, true);
        ASSERT_GT(counter.Count(), 0u);
    }
    Session session(*host, GetParam());
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    size_t heapAfterWarmUp = 0;
    session.VisitLargest();
    while (elapsed() < budget) {
        for (int i = 0; i < 1000; ++i) session.Step();
        if (heapAfterWarmUp == 0 && elapsed() > 0.25 * budget) {
            session.Settle();
            heapAfterWarmUp = HeapInUse();
        }
    }
    session.Settle();
    const size_t heapAtEnd = HeapInUse();
    std::printf("%s: %.2f hours of audio in %.0f s; peak %.3f, %.3f in first blocks after a reset, which "
                "allocated %zu times\n", GetParam().name, session.audioSeconds / 3600.0, elapsed(), session.peak,
                session.resetPeak, session.resetAllocations);
    EXPECT_EQ(session.nonFinite, 0u);
    EXPECT_LE(std::max(session.peak, session.resetPeak), 2.0);  // +6 dBFS
    EXPECT_EQ(session.allocations, 0u);
    EXPECT_EQ(session.resetAllocations, 0u);  // a reset on the audio thread allocates nothing either
    ASSERT_GT(heapAfterWarmUp, 0u);
    EXPECT_LT(double(heapAtEnd), double(heapAfterWarmUp) + 1024.0 * 1024.0)
        << "heap grew from " << heapAfterWarmUp << " to " << heapAtEnd << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Layouts, BrenvaleSoak,
                         testing::Values(SoakCase{"Mono", 1, 1u}, SoakCase{"Stereo", 2, 2u}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
