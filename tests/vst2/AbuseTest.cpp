// Brenvale.so driven as a careless or hostile host would. Each case runs in its own child process,
// so a crash or an abort is seen as such, and must end with the host alive: one more block after
// the abuse, which must come out finite.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "BrenvaleBinary.h"
#include "vst2/SpeakerArrangement.h"

namespace {

using vst2host::HostInstance;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Processes frames of a test tone through processReplacing; false when an output is not finite.
bool Process(HostInstance& h, int frames) {
    // At least one frame is allocated, so zero or negative counts still hand valid buffers to the
    // plug-in; only max(frames, 0) samples are checked, so -1 and INT_MIN check none.
    std::vector<float> in(size_t(std::max(frames, 1))), left(in.size()), right(in.size());
    for (size_t i = 0; i < in.size(); ++i) in[i] = 0.5f * std::sin(0.05f * float(i));
    // The same mono tone feeds both inputs; the plug-in sees two channels.
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {left.data(), right.data()};
    h.Effect()->processReplacing(h.Effect(), ins, outs, frames);
    for (size_t i = 0; i < size_t(std::max(frames, 0)); ++i)
        if (!std::isfinite(left[i]) || !std::isfinite(right[i])) return false;
    return true;
}

void Resume(HostInstance& h) { h.Dispatch(vst2::effMainsChanged, 0, 1); }
void Suspend(HostInstance& h) { h.Dispatch(vst2::effMainsChanged, 0, 0); }

// The block size changes only while suspended, as a host does, and the block after resuming may
// differ from the one announced, e.g. 256 frames after announcing 0.
void BlockSize(HostInstance& h, intptr_t announced, int processed) {
    Suspend(h);
    h.Dispatch(vst2::effSetBlockSize, 0, announced);
    Resume(h);
    Process(h, processed);
}

void SampleRate(HostInstance& h, float rate) {
    Suspend(h);
    h.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, rate);
    Resume(h);
    Process(h, 512);
}

// After each parameter one short block runs, so a bad value shows up at once; a non-finite
// readback exits with 3, an answer out of range.
void SetEveryParameter(HostInstance& h, float value) {
    for (int i = 0; i < h.Effect()->numParams; ++i) {
        h.Effect()->setParameter(h.Effect(), i, value);
        Process(h, 64);
        if (!std::isfinite(h.Effect()->getParameter(h.Effect(), i))) std::exit(3);
    }
}

struct AbuseCase {
    const char* name;
    std::function<void(HostInstance&)> abuse;
};

void PrintTo(const AbuseCase& c, std::ostream* os) { *os << c.name; }

const std::vector<AbuseCase>& Cases() {
    // Built once and kept for the life of the process, since ValuesIn and every child read the
    // same list.
    static const std::vector<AbuseCase> cases = {
        {"ProcessBeforeResume", [](HostInstance& h) { Process(h, 512); }},
        {"ProcessBeforeOpen", [](HostInstance& h) { Process(h, 512); }},  // see Child: no effOpen
        {"BlockSize0", [](HostInstance& h) { BlockSize(h, 0, 0); BlockSize(h, 0, 256); }},
        {"BlockSize1", [](HostInstance& h) { for (int i = 0; i < 300; ++i) BlockSize(h, 1, 1); }},
        {"BlockSize65536", [](HostInstance& h) { BlockSize(h, 65536, 65536); }},
        {"BlockSizeHuge", [](HostInstance& h) { BlockSize(h, INTPTR_MAX, 4096); BlockSize(h, INT_MAX, 100000); }},
        {"BlockSizeNegative", [](HostInstance& h) { BlockSize(h, -512, 512); }},
        {"ProcessNegativeFrames", [](HostInstance& h) { Process(h, -1); Process(h, INT_MIN); }},
        {"SampleRate0", [](HostInstance& h) { SampleRate(h, 0.f); }},
        {"SampleRateNegative", [](HostInstance& h) { SampleRate(h, -44100.f); }},
        {"SampleRateNaN", [](HostInstance& h) { SampleRate(h, kNaN); }},
        {"SampleRateInfinite", [](HostInstance& h) { SampleRate(h, kInf); SampleRate(h, -kInf); }},
        {"SampleRate1", [](HostInstance& h) { SampleRate(h, 1.f); }},
        {"SampleRate768000", [](HostInstance& h) {
             h.Effect()->setParameter(h.Effect(), 1, 2.f / 3.f);  // Oversampling 4X
             SampleRate(h, 768000.f);
         }},
        {"ParameterNaN", [](HostInstance& h) { SetEveryParameter(h, kNaN); }},
        {"ParameterInfinite", [](HostInstance& h) { SetEveryParameter(h, kInf); SetEveryParameter(h, -kInf); }},
        {"ParameterMinus1", [](HostInstance& h) { SetEveryParameter(h, -1.f); }},
        {"Parameter2", [](HostInstance& h) { SetEveryParameter(h, 2.f); }},
        {"ParameterIndexOutOfRange", [](HostInstance& h) {
             // 13 and 14 lie past the last of the thirteen parameters; every index must be
             // ignored, reading back 0.
             for (int index : {-1, 13, 14, 1000, INT_MAX, INT_MIN}) {
                 h.Effect()->setParameter(h.Effect(), index, 0.5f);
                 if (h.Effect()->getParameter(h.Effect(), index) != 0.f) std::exit(3);
                 // Each text query and effString2Parameter run with the bad index too, where a
                 // lookup without a range check would read outside its table.
                 for (int op : {vst2::effGetParamLabel, vst2::effGetParamDisplay, vst2::effGetParamName,
                                vst2::effCanBeAutomated, vst2::effGetParameterProperties})
                     h.Text(op, index);
                 char text[] = "0.5";
                 h.Dispatch(vst2::effString2Parameter, index, 0, text);
             }
         }},
        {"ProgramOutOfRange", [](HostInstance& h) {
             // The instance starts at program 0, and none of these may move it: effGetProgram must
             // still answer 0 afterwards.
             for (intptr_t program : {intptr_t{-1}, intptr_t{25}, intptr_t{INT_MAX}, INTPTR_MAX, INTPTR_MIN}) {
                 h.Dispatch(vst2::effSetProgram, 0, program);
                 if (h.Dispatch(vst2::effGetProgram) != 0) std::exit(3);
                 // The cast keeps only the low 32 bits, so INTPTR_MAX and INTPTR_MIN reach this
                 // query as other values.
                 h.Text(vst2::effGetProgramNameIndexed, int32_t(program));
                 Process(h, 128);
             }
             h.Text(vst2::effGetProgramName);
         }},
        {"NullPointerOnEveryOpcode", [](HostInstance& h) {
             // effClose is skipped because it would end the instance before the well-behaved
             // host's last block.
             for (int32_t op = 0; op <= 80; ++op) {
                 if (op == vst2::effClose) continue;
                 for (int32_t index : {0, 1}) h.Dispatch(op, index, 0, nullptr);
                 Process(h, 64);
             }
             // With a size that promises data, and with one of two arrangement pointers missing.
             for (int32_t index : {0, 1}) h.Dispatch(vst2::effSetChunk, index, 100, nullptr);
             vst2::SpeakerArrangement stereo{};
             stereo.type = vst2::kSpeakerArrStereo;
             stereo.numChannels = 2;
             // One call has the arrangement only in value, the other only in ptr.
             h.Dispatch(vst2::effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&stereo), nullptr);
             h.Dispatch(vst2::effSetSpeakerArrangement, 0, 0, &stereo);
             h.Dispatch(vst2::effGetSpeakerArrangement, 0, 0, nullptr);
         }},
        {"NullBuffers", [](HostInstance& h) {
             // Both the pointer arrays and the channel pointers are null, in turn, for 64 frames.
             h.Effect()->processReplacing(h.Effect(), nullptr, nullptr, 64);
             float* none[2] = {nullptr, nullptr};
             h.Effect()->processReplacing(h.Effect(), none, none, 64);
             double* noneD[2] = {nullptr, nullptr};
             h.Effect()->processDoubleReplacing(h.Effect(), noneD, noneD, 64);
         }},
        {"EditorOpenCloseTwice", [](HostInstance& h) {
             // With no editor on this system the answer is 0; with one it is 1. Both are fine.
             for (int round = 0; round < 2; ++round) {
                 // Opening twice without closing, and later closing twice, tests that repeated
                 // calls are idempotent.
                 for (int open = 0; open < 2; ++open)
                     if (intptr_t r = h.Dispatch(vst2::effEditOpen); r != 0 && r != 1) std::exit(3);
                 h.Dispatch(vst2::effEditIdle);
                 Process(h, 128);
                 h.Dispatch(vst2::effEditClose);
                 h.Dispatch(vst2::effEditClose);
             }
         }},
    };
    return cases;
}

// The child's whole life: exit status 0 when the host survives with finite output.
[[noreturn]] void Child(const AbuseCase& c) {
    // Stays 2 if anything throws before a result is known.
    int status = 2;
    try {
        vst2host::HostInstance host(vst2test::Library().Entry("VSTPluginMain"));
        // Only this case skips effOpen; every other case opens the plug-in first.
        if (std::string(c.name) != "ProcessBeforeOpen") host.Dispatch(vst2::effOpen);
        c.abuse(host);
        // A well-behaved host takes over: resume (again) and one more block.
        Resume(host);
        // 0 when the final 512-frame block is finite, 1 otherwise.
        status = Process(host, 512) ? 0 : 1;
        host.Close();
    } catch (...) {
        status = 2;  // the test host's own failure, e.g. no entry point
    }
    std::exit(status);  // through the normal exit path, so the leak checker runs
}

class BrenvaleAbuse : public testing::TestWithParam<AbuseCase> {};

TEST_P(BrenvaleAbuse, HostSurvivesWithFiniteOutput) {
    // Flushing before fork keeps buffered output from being written once by each process.
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // Child ends with exit and never returns, so the child never runs the parent's assertions.
    if (pid == 0) Child(GetParam());
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A crash shows as a signal here, not as an exit status.
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: non-finite output, 2: exception in the test host, "
                                         "3: an answer out of range, other: a sanitizer report";
}

// Each test is named after its case, e.g.
// Cases/BrenvaleAbuse.HostSurvivesWithFiniteOutput/BlockSize0.
INSTANTIATE_TEST_SUITE_P(Cases, BrenvaleAbuse, testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
