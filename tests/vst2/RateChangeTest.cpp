// Brenvale.so while its engine's rate changes under a ringing tail (host rate, Oversampling, a
// program that sets Oversampling): the filters must start the new rate without a burst, so no
// block after the change is louder than the reverb was before it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Playback.h"

namespace {

using vst2host::HostInstance;
using vst2test::Playback;
using vst2test::Set;
using vst2test::kOverSampling2x;
using vst2test::kOverSampling4x;
using vst2test::kOverSamplingAuto;
using vst2test::kOverSamplingNone;

using vst2test::kBypassIndex;
using vst2test::kLargeChurch;
using vst2test::kOverSamplingIndex;

constexpr int kSuddenlyVacuum = 19;  // a program that sets Oversampling "None" too

struct RateChangeCase {
    const char* name;
    double rate;                        // the host's rate while the tail builds up
    float oversampling;                 // set after the program
    double seconds;                     // of signal to build up the tail, and again to measure it
    bool (*change)(HostInstance&, Playback&);  // true: silence follows
};

void PrintTo(const RateChangeCase& c, std::ostream* o) { *o << c.name; }

const RateChangeCase kCases[] = {
    {"ProgramUnderAuto", 44100, kOverSamplingAuto, 1.0,
     [](HostInstance& h, Playback&) { return h.Dispatch(vst2::effSetProgram, 0, kSuddenlyVacuum), false; }},
    {"FourXToNone", 48000, kOverSampling4x, 1.0,
     [](HostInstance& h, Playback&) { return Set(h, kOverSamplingIndex, kOverSamplingNone), false; }},
    {"NoneTo2X", 44100, kOverSamplingNone, 1.0,
     [](HostInstance& h, Playback&) { return Set(h, kOverSamplingIndex, kOverSampling2x), false; }},
    {"HostRate96To44kHzIntoSilence", 96000, kOverSamplingNone, 1.0,
     [](HostInstance&, Playback& p) { return p.SetRate(44100), true; }},
    {"From768kHz4XToAProgramAt44kHz", 768000, kOverSampling4x, 0.2,
     [](HostInstance& h, Playback& p) {
         p.SetRate(44100);
         return h.Dispatch(vst2::effSetProgram, 0, kSuddenlyVacuum), false;
     }},
    // The reset runs in the first bypassed block; what it left is heard when Bypass goes off.
    {"ResetWhileBypassed", 48000, kOverSampling4x, 1.0,
     [](HostInstance& h, Playback& p) {
         Set(h, kBypassIndex, 1.f);
         Set(h, kOverSamplingIndex, kOverSamplingNone);
         for (int k = 0; k < 4; ++k) p.Block();
         return Set(h, kBypassIndex, 0.f), false;
     }},
};

class BrenvaleRateChange : public testing::TestWithParam<RateChangeCase> {};

TEST_P(BrenvaleRateChange, NoBlockAfterIsLouderThanTheTailBefore) {
    const RateChangeCase& c = GetParam();
    auto host = vst2test::Open();
    Playback play(*host, c.rate);
    host->Dispatch(vst2::effSetProgram, 0, kLargeChurch);
    Set(*host, kOverSamplingIndex, c.oversampling);
    play.Play(c.seconds);
    const double before = play.Play(c.seconds);
    const bool silent = c.change(*host, play);
    const double first = play.Block(silent);
    // The lines delay what enters the network by 13 ms or more, so the input's filters are heard
    // in the blocks that follow. A fresh tail at another rate may peak a little differently from
    // the old one; a burst peaks far higher.
    double later = 0;
    for (int k = 0; k < 15; ++k) later = std::max(later, play.Block(silent));
    std::printf("%-30s peak before %.3f, first block after %.3f, next 15 blocks %.3f\n", c.name, before, first,
                later);
    EXPECT_GT(before, 0.05);  // the tail rings
    EXPECT_LE(first, before);
    EXPECT_LE(later, 1.5 * before);
}

INSTANTIATE_TEST_SUITE_P(Changes, BrenvaleRateChange, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
