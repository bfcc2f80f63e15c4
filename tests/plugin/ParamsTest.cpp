/*
 * Checks each parameter's value shape, stepped rounding, display text and editor JSON. Every check
 * runs on a freshly constructed plug-in with its defaults.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Brenvale.h"
#include "TempSettings.h"

namespace {

using ParamsTest = TempSettings;

TEST_F(ParamsTest, NormalizedValuesFollowEachShape) {
    Brenvale plug{InstanceInfo()};
    // A log-shaped filter normalizes as log(v/min) / log(max/min). Every filter default sits at
    // log 5 / log 20, e.g. 100 Hz over 20..400 Hz or 5000 Hz over 1000..20000 Hz.
    const double filter = std::log(5.0) / std::log(20.0);
    // Linear shapes divide by the span: Reverb Length 1000 over 500..10000 gives 500/9500, and Bit
    // depth 16 over 4..20 gives 0.75.
    const std::pair<int, double> defaults[] = {
        {kDryWet, 0.5}, {kReverbLength, 500.0 / 9500.0}, {kPreDelay, 99.0 / 399.0},
        {kBitDepth, 0.75}, {kFbkHighPass, filter}, {kInHighPass, filter},
        {kFbkLowPass, filter}, {kInLowPass, filter}};
    for (auto [idx, normalized] : defaults)
        EXPECT_NEAR(plug.GetParam(idx)->GetNormalized(), normalized, 1e-12) << idx;

    // Halfway on a log shape is the geometric mean, min * sqrt(max/min); on Reverb Length's linear
    // range it is the midpoint, 5250.
    const std::pair<int, double> halfway[] = {{kReverbLength, 5250.0},
                                              {kInHighPass, 20.0 * std::sqrt(20.0)},
                                              {kFbkLowPass, 1000.0 * std::sqrt(20.0)}};
    for (auto [idx, value] : halfway)
        EXPECT_NEAR(plug.GetParam(idx)->FromNormalized(0.5), value, 1e-9) << idx;
}

// Stepped parameters round and clamp: Oversampling 2.6 stores 3, and Bit depth 3 and 25 become 4
// and 20. Density and Reverb Length keep their fractions, and only their display truncates them.
TEST_F(ParamsTest, SettingRoundsOnlySteppedParameters) {
    const struct {
        int idx;
        double set;
        bool normalized;
        double stored;
        const char* display;
    } cases[] = {
        {kOversampling, 2.6, false, 3, "Auto"},
        {kBitDepth, 3, false, 4, "4"},
        {kBitDepth, 25, false, 20, "20"},
        {kDensity, 90.41096, false, 90.41096, "90"},
        {kReverbLength, 999.9, false, 999.9, "999"},
        {kBypass, 1, false, 1, "on"},
        {kSampleRate, 2, false, 2, "11025"},
        {kSampleRate, 1, true, 4, "4000"},
        {kOversampling, 0.5, true, 2, "4X"},
    };
    for (const auto& c : cases) {
        // A new plug-in for each row, so no row sees another's value.
        Brenvale plug{InstanceInfo()};
        IParam& p = *plug.GetParam(c.idx);
        if (c.normalized) p.SetNormalized(c.set);
        else p.Set(c.set);
        EXPECT_EQ(p.Value(), c.stored) << p.GetName() << " " << c.set;
        EXPECT_EQ(p.GetDisplay(), c.display) << p.GetName() << " " << c.set;
    }
}

TEST_F(ParamsTest, EditorDescriptions) {
    Brenvale plug{InstanceInfo()};
    std::string json;
    plug.GetParam(kReverbLength)->GetJSON(json, kReverbLength);
    // Compared byte for byte, including six-decimal numbers, spacing and member order.
    EXPECT_EQ(json,
              R"({"id":3, "name":"Reverb Length", "type":"float", "min":500.000000, )"
              R"("max":10000.000000, "default":1000.000000, "step":1.000000, )"
              R"("rate":"control","displayType":0,"label":"ms"})");
    EXPECT_EQ(json.size(), 173u);

    std::string bypass;
    plug.GetParam(kBypass)->GetJSON(bypass, kBypass);
    EXPECT_NE(bypass.find(R"("type":"bool")"), std::string::npos);
    EXPECT_NE(bypass.find(R"("label":"")"), std::string::npos);
    std::string filter;
    plug.GetParam(kInLowPass)->GetJSON(filter, kInLowPass);
    // The log-shaped filter reports displayType 1, while linear Reverb Length reports 0.
    EXPECT_NE(filter.find(R"("displayType":1,"label":"Hz")"), std::string::npos);
}

}  // namespace
