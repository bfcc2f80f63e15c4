// Host rates the format wrappers refuse, reaching the chain directly: the chain holds them to the
// range it is built for instead of converting them to a whole rate that overflows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ChainFixture.h"

namespace {

TEST_F(ChainTest, RatesOutsideTheRangeAreHeldToIt) {
    const struct {
        double rate;
        int held;
    } cases[] = {
        {4e9, 768000},
        {1e300, 768000},
        {std::numeric_limits<double>::infinity(), 768000},
        {768000.5, 768000},
        {7999.9, 8000},
        {1e-300, 8000},
        {0.0, 8000},
        {-44100.0, 8000},
        {std::nan(""), 8000},
    };
    Buffers b(256);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        auto plug = MakePlug(c.rate, 256);
        SetParam(*plug, kOversampling, 3);  // "Auto": chosen from the rate
        FillSignal(b, 256);
        Process(*plug, b, 256);
        EXPECT_EQ(plug->cachedSampleRate, c.held);
        EXPECT_EQ(plug->overSamplingRatio, c.held == 8000 ? 4 : 1);
        for (const auto& channel : b.out)
            for (double v : channel) ASSERT_TRUE(std::isfinite(v));
    }
}

}  // namespace
