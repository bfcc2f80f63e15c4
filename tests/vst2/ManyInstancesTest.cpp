// Many instances of Brenvale.so in one host: created from several threads at once, processed side
// by side while other threads automate them, destroyed in random order from several threads.
// Its worth is under ThreadSanitizer (tools/run-tests.sh runs it there); elsewhere it checks that
// every block comes out finite.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "BrenvaleBinary.h"

namespace {

using vst2host::HostInstance;

constexpr int kThreads = 8;
constexpr int kInstances = 64;
constexpr int kBlocks = 100;
constexpr int kFrames = 128;

// Starts a group of threads at the same moment, so their calls into the plug-in overlap.
class StartLine {
public:
    explicit StartLine(int n) : waiting(n) {}
    void Arrive() {
        waiting.fetch_sub(1);
        while (waiting.load() > 0) std::this_thread::yield();
    }

private:
    std::atomic<int> waiting;
};

template <typename F>
void RunThreads(int n, F body) {
    StartLine line(n);
    std::vector<std::thread> threads;
    for (int t = 0; t < n; ++t) threads.emplace_back([&, t] { line.Arrive(); body(t); });
    for (auto& thread : threads) thread.join();
}

TEST(BrenvaleInstances, SixtyFourFromEightThreads) {
    const vst2::EntryProc entry = vst2test::Library().Entry("VSTPluginMain");
    ASSERT_NE(entry, nullptr);
    std::vector<std::unique_ptr<HostInstance>> hosts(kInstances);
    // Low rates keep 64 engines, with their delay memory, small.
    const float rates[] = {8000.f, 11025.f, 16000.f, 22050.f};
    RunThreads(kThreads, [&](int t) {
        for (int i = t; i < kInstances; i += kThreads) {
            auto host = std::make_unique<HostInstance>(entry);
            host->Dispatch(vst2::effOpen);
            host->Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, rates[i % 4]);
            host->Dispatch(vst2::effSetBlockSize, 0, kFrames);
            host->Dispatch(vst2::effSetProgram, 0, i % 25);
            host->Dispatch(vst2::effMainsChanged, 0, 1);
            hosts[size_t(i)] = std::move(host);
        }
    });
    for (const auto& host : hosts) ASSERT_NE(host, nullptr);

    // Eight audio threads, each with eight instances, and four threads automating all of them.
    std::atomic<int> audioRunning{kThreads};
    std::atomic<int> nonFinite{0};
    RunThreads(kThreads + 4, [&](int t) {
        std::mt19937 random{unsigned(t)};
        if (t >= kThreads) {
            while (audioRunning.load() > 0) {
                HostInstance& h = *hosts[random() % kInstances];
                const int index = int(random() % 13);
                h.Effect()->setParameter(h.Effect(), index, float(random() % 1001) / 1000.f);
                h.Effect()->getParameter(h.Effect(), index);
                h.Text(vst2::effGetParamDisplay, index);
            }
            return;
        }
        std::vector<float> in(kFrames), left(kFrames), right(kFrames);
        for (int block = 0; block < kBlocks; ++block) {
            for (int i = t; i < kInstances; i += kThreads) {
                for (int s = 0; s < kFrames; ++s) in[size_t(s)] = 0.5f * std::sin(0.07f * float(block * kFrames + s + i));
                float* ins[2] = {in.data(), in.data()};
                float* outs[2] = {left.data(), right.data()};
                HostInstance& h = *hosts[size_t(i)];
                h.Effect()->processReplacing(h.Effect(), ins, outs, kFrames);
                for (int s = 0; s < kFrames; ++s)
                    if (!std::isfinite(left[size_t(s)]) || !std::isfinite(right[size_t(s)])) nonFinite.fetch_add(1);
            }
        }
        audioRunning.fetch_sub(1);
    });
    EXPECT_EQ(nonFinite.load(), 0);

    std::vector<int> order(kInstances);
    for (int i = 0; i < kInstances; ++i) order[size_t(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    std::atomic<int> next{0};
    RunThreads(kThreads, [&](int) {
        for (int k; (k = next.fetch_add(1)) < kInstances;) hosts[size_t(order[size_t(k)])].reset();
    });
}

}  // namespace
