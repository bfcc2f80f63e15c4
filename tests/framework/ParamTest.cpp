/*
 * Checks IParam. Each Init call must set the type, range, step, default, flags, unit, label and
 * display texts. Display precision is worked out from the step. Set rounds stepped values half
 * away from zero, clamps every value to the range and ignores NaN. Names and texts are cut to 31
 * characters. The JSON description and the display texts are checked under a comma locale, and a
 * logarithmic shape must give exactly min and max at its ends. The first test is driven by a table
 * of InitCase rows, one per Init call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "CommaLocale.h"
#include "IParam.h"

namespace {

// One row per Init call, holding what each getter should return; displayType is 1 only for the
// exponential shape, and nTexts counts the display texts.
struct InitCase {
    const char* what;
    std::function<void(IParam&)> init;
    IParam::EParamType type;
    double min, max, step, def;
    bool stepped;
    IParam::EParamUnit unit;
    const char* label;
    int displayType;
    int nTexts;
};

TEST(Param, EveryInitCallSetsItsDefinition) {
    const InitCase cases[] = {
        {"bool", [](IParam& p) { p.InitBool("B", true); }, IParam::kTypeBool, 0, 1, 1, 1, true,
         IParam::kUnitCustom, "", 0, 2},
        {"enum", [](IParam& p) { p.InitEnum("E", 2, {"a", "b", "c"}); }, IParam::kTypeEnum, 0, 2,
         1, 2, true, IParam::kUnitCustom, "", 0, 3},
        {"int", [](IParam& p) { p.InitInt("I", 16, 4, 20, "bits"); }, IParam::kTypeInt, 4, 20, 1,
         16, true, IParam::kUnitCustom, "bits", 0, 0},
        {"percentage", [](IParam& p) { p.InitPercentage("P", 50); }, IParam::kTypeDouble, 0, 100,
         1, 50, false, IParam::kUnitPercentage, "%", 0, 0},
        {"milliseconds", [](IParam& p) { p.InitMilliseconds("M", 100, 1, 400); },
         IParam::kTypeDouble, 1, 400, 1, 100, false, IParam::kUnitMilliseconds, "ms", 0, 0},
        {"exp double",
         [](IParam& p) {
             // Arguments in order: name, default, min, max, step, label, flags, group, shape,
             // unit.
             p.InitDouble("D", 100, 20, 400, 1, "Hz", 0, "", IParam::ShapeExp(),
                          IParam::kUnitCustom);
         },
         IParam::kTypeDouble, 20, 400, 1, 100, false, IParam::kUnitCustom, "Hz", 1, 0},
        // The maximum is raised to minimum + step.
        {"degenerate range", [](IParam& p) { p.InitDouble("R", 5, 5, 3, 2); },
         IParam::kTypeDouble, 5, 7, 2, 5, false, IParam::kUnitCustom, "", 0, 0},
    };
    for (const InitCase& c : cases) {
        SCOPED_TRACE(c.what);
        IParam p;
        c.init(p);
        EXPECT_EQ(p.Type(), c.type);
        EXPECT_EQ(p.GetMin(), c.min);
        EXPECT_EQ(p.GetMax(), c.max);
        EXPECT_EQ(p.GetStep(), c.step);
        EXPECT_EQ(p.GetDefault(), c.def);
        EXPECT_EQ(p.Value(), c.def);
        EXPECT_EQ(p.GetStepped(), c.stepped);
        // The flags are exactly kFlagStepped for the stepped types (bool, enum, int) and 0
        // otherwise.
        EXPECT_EQ(p.GetFlags(), c.stepped ? IParam::kFlagStepped : 0);
        EXPECT_EQ(p.Unit(), c.unit);
        EXPECT_STREQ(p.GetLabel(), c.label);
        EXPECT_STREQ(p.GetGroup(), "");
        EXPECT_EQ(p.GetDisplayType(), c.displayType);
        EXPECT_EQ(p.NDisplayTexts(), c.nTexts);
        // Every row has a whole-number step, so the precision is 0 throughout.
        EXPECT_EQ(p.GetDisplayPrecision(), 0);
    }
}

TEST(Param, BoolAndEnumTextsBelongToTheirValues) {
    IParam b, e;
    // After the default come label, flags and group, then the texts for 0 and 1.
    b.InitBool("Bypass", false, "", 0, "", "off", "on");
    e.InitEnum("Rate", 0, {"44100", "22050"});
    EXPECT_EQ(b.GetDisplay(0), "off");
    EXPECT_EQ(b.GetDisplay(1), "on");
    EXPECT_EQ(e.GetDisplay(1), "22050");
    EXPECT_EQ(e.GetDisplay(0.5), "0");  // no text for that value: the number, truncated
}

TEST(Param, PrecisionFollowsTheStep) {
    // Precision follows the number of decimals in the step, but 0.0000001 gives 6, not 7, so it
    // stops at 6.
    const std::pair<double, int> cases[] = {{1, 0}, {0.5, 1}, {0.25, 2}, {0.001, 3},
                                            {0.00001, 5}, {0.0000001, 6}, {3, 0}};
    for (auto [step, precision] : cases) {
        IParam p;
        p.InitDouble("x", 0, 0, 10, step);
        EXPECT_EQ(p.GetDisplayPrecision(), precision) << step;
    }
}

TEST(Param, SettingRoundsSteppedValuesHalfAwayFromZeroThenClamps) {
    IParam stepped, free;
    stepped.InitInt("s", 0, -10, 10);
    // Also has step 1, but a double parameter is not stepped, so Set does not round it.
    free.InitDouble("f", 0, -10, 10, 1);
    const std::tuple<double, double, double> cases[] = {
        // set, stepped result, continuous result
        {2.5, 3, 2.5}, {-2.5, -3, -2.5}, {2.49, 2, 2.49}, {11, 10, 10}, {-10.6, -10, -10},
        {1e300, 10, 10}};
    for (auto [in, s, f] : cases) {
        stepped.Set(in);
        free.Set(in);
        EXPECT_EQ(stepped.Value(), s) << in;
        EXPECT_EQ(free.Value(), f) << in;
    }
    // The value left by the last case, 10, stays in place.
    free.Set(std::nan(""));  // garbage from a host is ignored
    EXPECT_EQ(free.Value(), 10);
}

TEST(Param, NamesAndTextsAreCutTo31Characters) {
    IParam p;
    const std::string longText(40, 'n');
    // A 40-character name, label, group and text for value 0, all passed to one InitBool call.
    p.InitBool(longText.c_str(), false, longText.c_str(), 0, longText.c_str(), longText.c_str());
    EXPECT_EQ(std::string(p.GetName()), longText.substr(0, 31));
    EXPECT_EQ(std::string(p.GetLabel()), longText.substr(0, 31));
    EXPECT_EQ(std::string(p.GetGroup()), longText.substr(0, 31));
    EXPECT_EQ(p.GetDisplay(0), longText.substr(0, 31));
}

// A host running under a comma locale: the descriptions stay JSON and the display texts keep
// their decimal point.
TEST(Param, DescriptionsAndDisplayTextsUnderACommaLocale) {
    // The locale is checked before any expectation, so results are never read under a different
    // locale.
    ScopedCommaLocale locale;
    ASSERT_COMMA_LOCALE(locale);
    IParam length, fine;
    length.InitMilliseconds("Reverb Length", 1000.5, 500, 10000);
    fine.InitDouble("Fine", 0.25, -1.5, 2, 0.25);
    std::string json;
    length.GetJSON(json, 3);
    // Numbers are written with a point and six decimals; the label "ms" comes from
    // InitMilliseconds.
    EXPECT_EQ(json, R"({"id":3, "name":"Reverb Length", "type":"float", "min":500.000000, )"
                    R"("max":10000.000000, "default":1000.500000, "step":1.000000, )"
                    R"("rate":"control","displayType":0,"label":"ms"})");
    std::string other;
    fine.GetJSON(other, 4);
    // Parsed with exceptions off; text that is not valid JSON gives a discarded value, which is
    // not an object.
    const auto parsed = nlohmann::json::parse(other, nullptr, false);
    ASSERT_TRUE(parsed.is_object()) << other;
    EXPECT_EQ(parsed["min"], -1.5);
    EXPECT_EQ(parsed["step"], 0.25);
    EXPECT_EQ(fine.GetDisplay(-1.25), "-1.25");
    // With no argument, the current value, which is the default 0.25, is shown with the two
    // decimals the step implies.
    EXPECT_EQ(fine.GetDisplay(), "0.25");
}

// Normalized 0 and 1 give exactly the ends of a logarithmic range; values between stay as the
// shape gives them.
TEST(Param, LogarithmicShapeEndsAreExact) {
    for (auto [min, max] : {std::pair{20.0, 400.0}, {1000.0, 20000.0}, {0.1, 3.0}}) {
        IParam p;
        p.InitDouble("f", min, min, max, 0.001, "Hz", 0, "", IParam::ShapeExp());
        EXPECT_EQ(p.FromNormalized(0.0), min);
        EXPECT_EQ(p.FromNormalized(1.0), max);
        // The midpoint must equal this exact expression, the geometric mean of min and max: for 20
        // to 400, about 89.44.
        EXPECT_EQ(p.FromNormalized(0.5), std::exp(0.5 * std::log(max / min) + std::log(min)));
        p.SetNormalized(1.0);
        EXPECT_EQ(p.GetNormalized(), 1.0);
    }
}

}  // namespace
