// Brenvale.so given its Oversampling value again, as hosts re-send unchanged values: nothing may
// change, the tail least of all. The instance is forked in the middle of a tail, so that the two
// processes hold the same state, modulation included, and their renders can be compared bit for bit.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Playback.h"

namespace {

using vst2host::HostInstance;
using vst2test::Playback;
using vst2test::Set;

using vst2test::kLargeChurch;
using vst2test::kOverSamplingIndex;

constexpr int kBlocks = 60;

// Signal, then silence in which the tail rings on: both channels, block after block.
std::vector<float> Render(Playback& play, int signalBlocks) {
    std::vector<float> out;
    for (int k = 0; k < kBlocks; ++k) {
        play.Block(k >= signalBlocks);
        for (int c = 0; c < 2; ++c) out.insert(out.end(), play.Out(c).begin(), play.Out(c).end());
    }
    return out;
}

// Renders in a forked copy of this process after Oversampling has been set there, and here
// without the set.
void RenderForked(HostInstance& h, Playback& play, float oversampling, int signalBlocks, std::vector<float>& with,
                  std::vector<float>& without) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        Set(h, kOverSamplingIndex, oversampling);
        const std::vector<float> out = Render(play, signalBlocks);
        const char* bytes = reinterpret_cast<const char*>(out.data());
        for (size_t done = 0, size = out.size() * sizeof(float); done < size;) {
            const ssize_t n = write(fds[1], bytes + done, size - done);
            if (n <= 0) _exit(1);
            done += size_t(n);
        }
        _exit(0);  // no destructors: the instance belongs to the parent
    }
    close(fds[1]);
    without = Render(play, signalBlocks);
    with.assign(without.size(), 0.f);
    char* bytes = reinterpret_cast<char*>(with.data());
    const size_t size = with.size() * sizeof(float);
    size_t got = 0;
    for (ssize_t n; got < size && (n = read(fds[0], bytes + got, size - got)) > 0;) got += size_t(n);
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(got, size);
}

double Energy(const std::vector<float>& v, size_t from) {
    double e = 0;
    for (size_t i = from; i < v.size(); ++i) e += double(v[i]) * v[i];
    return e;
}

struct ResendCase {
    const char* name;
    float value;  // normalized
    float other;  // another choice
};

void PrintTo(const ResendCase& c, std::ostream* o) { *o << c.name; }

class BrenvaleOversamplingResend : public testing::TestWithParam<ResendCase> {
protected:
    // An instance in the middle of a tail with Oversampling at the case's value.
    void SetUp() override {
        host = vst2test::Open();
        play = std::make_unique<Playback>(*host, 48000);
        host->Dispatch(vst2::effSetProgram, 0, kLargeChurch);
        Set(*host, kOverSamplingIndex, GetParam().value);
        play->Play(0.5);
    }

    std::unique_ptr<HostInstance> host;
    std::unique_ptr<Playback> play;
};

TEST_P(BrenvaleOversamplingResend, TheSameValueAgainChangesNothing) {
    std::vector<float> with, without;
    RenderForked(*host, *play, GetParam().value, 20, with, without);
    EXPECT_GT(Energy(without, 20 * 2 * Playback::kBlock), 1e-3);  // a tail to lose
    ASSERT_EQ(with.size(), without.size());
    EXPECT_EQ(std::memcmp(with.data(), without.data(), with.size() * sizeof(float)), 0);
}

TEST_P(BrenvaleOversamplingResend, AnotherValueStillResets) {
    std::vector<float> with, without;
    RenderForked(*host, *play, GetParam().other, 0, with, without);
    // Silence from the set on: the reset empties the lines and the tail is gone.
    EXPECT_GT(Energy(without, 0), 1e-3);
    EXPECT_LT(Energy(with, 0), 0.01 * Energy(without, 0));
}

// At 48 kHz "Auto" runs four times, like "4X", yet is a value of its own.
INSTANTIATE_TEST_SUITE_P(Choices, BrenvaleOversamplingResend,
                         testing::Values(ResendCase{"None", vst2test::kOverSamplingNone, vst2test::kOverSampling2x},
                                         ResendCase{"TwoX", vst2test::kOverSampling2x, vst2test::kOverSampling4x},
                                         ResendCase{"FourX", vst2test::kOverSampling4x, vst2test::kOverSamplingAuto},
                                         ResendCase{"Auto", vst2test::kOverSamplingAuto, vst2test::kOverSamplingNone}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
