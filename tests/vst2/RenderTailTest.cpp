// Renders of the bundled sample through Brenvale.so are whole: they run until the tail is quiet,
// within an upper bound, as the main command renders them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "BrenvaleBinary.h"
#include "vst2host/Render.h"

namespace {

using vst2test::Open;

// Peak of the last `seconds` over every channel, dBFS.
double EndPeakDb(const vst2host::AudioData& a, double seconds) {
    const size_t frames = a.Frames(), window = size_t(seconds * a.sampleRate);
    float peak = 0.f;
    for (const auto& c : a.channels)
        for (size_t f = frames - std::min(frames, window); f < frames; ++f)
            peak = std::max(peak, std::fabs(c[f]));
    return peak > 0 ? 20.0 * std::log10(peak) : -300.0;
}

struct TailCase {
    const char* name;
    int program;
    double tailSeconds, tailMaxSeconds;
    bool endsQuiet;  // else the bound ends it while the reverb still rings
};

void PrintTo(const TailCase& c, std::ostream* os) { *os << c.name; }

class BrenvaleRenderTail : public testing::TestWithParam<TailCase> {};

TEST_P(BrenvaleRenderTail, RunsUntilTheLastTenMillisecondsAreBelowMinus90dBFS) {
    const TailCase& c = GetParam();
    const auto dry = vst2host::ReadWav(DRY_SAMPLE_PATH);
    vst2host::RenderOptions o;
    o.program = c.program;
    o.tailSeconds = c.tailSeconds;
    o.tailUntilDb = -90.0;
    o.tailMaxSeconds = c.tailMaxSeconds;
    auto host = Open();
    const auto out = vst2host::Render(*host, dry, o);
    const double tail = double(out.Frames() - dry.Frames()) / out.sampleRate;
    const double endDb = EndPeakDb(out, 0.01);
    EXPECT_GE(tail, c.tailSeconds);
    EXPECT_LE(out.Frames(), dry.Frames() + size_t(c.tailMaxSeconds * out.sampleRate));
    if (c.endsQuiet) {
        EXPECT_LT(endDb, -90.0) << "after a tail of " << tail << " s";
        EXPECT_LT(tail, c.tailMaxSeconds);
    } else {
        EXPECT_EQ(out.Frames(), dry.Frames() + size_t(c.tailMaxSeconds * out.sampleRate));
        EXPECT_GT(endDb, -90.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Presets, BrenvaleRenderTail,
    testing::Values(TailCase{"brightHall", 18, 0.0, 30.0, true},  // rings at -65 dBFS after 6 s
                    TailCase{"largeRoom", 5, 0.0, 30.0, true},
                    TailCase{"sputnikAtLeastTwoSeconds", 20, 2.0, 30.0, true},  // quiet well before 2 s
                    TailCase{"largeChurchBoundedAtThreeSeconds", 22, 0.0, 3.0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BrenvaleRenderTail, TailLongerThanItsBoundIsRefused) {
    const auto dry = vst2host::ReadWav(DRY_SAMPLE_PATH);
    vst2host::RenderOptions o;
    o.tailSeconds = 4.0;
    o.tailUntilDb = -90.0;
    o.tailMaxSeconds = 3.0;
    auto host = Open();
    EXPECT_THROW(vst2host::Render(*host, dry, o), std::runtime_error);
}

}  // namespace
