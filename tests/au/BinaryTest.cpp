// The real component binary, loaded as a host loads it, through both of its entry points.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "AUTest.h"
#include "FactoryPresetNames.h"
#include "NegativeLengthStates.h"
#include "auhost/Render.h"

namespace {

// A function-local static, so the component is loaded on first use and then shared by every test
// in the process.
const auhost::Component& Binary() {
    static const auhost::Component component(BRENVALE_AU_PATH);
    return component;
}

using Dict = std::unique_ptr<au::Dictionary, auhost::Unit::ReleaseObject>;

// Parameterised by OpenPath, so each test runs once for each way of opening the unit listed in the
// instantiation below.
class AUBinary : public testing::TestWithParam<auhost::OpenPath> {};

// Every channel is silent except for a single 0.8 sample at frame 10, so frames must be larger
// than 10.
vst2host::AudioData Impulse(int channels, size_t frames) {
    vst2host::AudioData a;
    a.sampleRate = 44100;
    a.channels.assign(size_t(channels), std::vector<float>(frames));
    for (auto& c : a.channels) c[10] = 0.8f;
    return a;
}

TEST_P(AUBinary, RendersTheReverbTailInMonoAndStereo) {
    auhost::Unit unit(Binary(), GetParam());
    for (int channels : {1, 2}) {
        auhost::RenderOptions o;
        o.preset = 5;  // "Room - Large room"
        o.params = {{"Dry / Wet", 100.f}};
        o.tailSeconds = 1.0;
        o.blockSize = 300;
        // Fully wet, with one second of tail after 512 input frames, rendered in blocks of 300
        // that do not divide 512 evenly.
        const auto out = auhost::Render(unit, Impulse(channels, 512), o);
        ASSERT_EQ(out.channels.size(), size_t(channels));
        for (const auto& ch : out.channels) {
            double late = 0;
            // Starting at 4410, a tenth of a second at 44100 Hz and well past the impulse at frame
            // 10, this sums only late energy, which must stay finite and exceed 1e-6.
            for (size_t i = 4410; i < ch.size(); ++i) {
                ASSERT_TRUE(std::isfinite(ch[i]));
                late += double(ch[i]) * ch[i];
            }
            EXPECT_GT(late, 1e-6);
        }
    }
}

TEST_P(AUBinary, StateSavedByOneInstanceRestoresInAnother) {
    std::vector<uint8_t> state;
    {
        auhost::Unit unit(Binary(), GetParam());
        ASSERT_EQ(unit.SetParameter(3, 4321.5f), au::kNoErr);
        ASSERT_EQ(unit.SetParameter(9, 3.f), au::kNoErr);
        // The state is taken inside the block, so the first unit is destroyed before the second
        // one opens. 4321.5 and 3 are exact floats, so they can be compared exactly.
        state = unit.State();
    }
    auhost::Unit other(Binary(), GetParam());
    ASSERT_EQ(other.RestoreState(state), au::kNoErr);
    float length = 0, rate = 0;
    other.GetParameter(3, &length);
    other.GetParameter(9, &rate);
    EXPECT_EQ(length, 4321.5f);
    EXPECT_EQ(rate, 3.f);
}

TEST_P(AUBinary, ListsAndRecallsTheFactoryPresets) {
    auhost::Unit unit(Binary(), GetParam());
    const auto names = unit.FactoryPresets();
    // The count and every name must match the shared kFactoryPresetNames table, in order.
    ASSERT_EQ(names.size(), 25u);
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], kFactoryPresetNames[i]);
    // Recalling 24, the last slot, must make ClassInfo report that preset's name.
    unit.Set(au::kPropPresentPreset, au::Preset{24, nullptr});
    const Dict info = unit.ClassInfo();
    EXPECT_EQ(info->FindString("name")->Text(), "FX - Cheap and springy");
}

TEST_P(AUBinary, StateWithANegativeLengthIsRefusedWhole) {
    auhost::Unit unit(Binary(), GetParam());
    ASSERT_EQ(unit.SetParameter(3, 4321.5f), au::kNoErr);
    // before carries length 4321.5, so each refused state below must leave the saved state byte
    // for byte unchanged.
    const auto before = unit.State();
    for (const auto& [what, bytes] : statetest::NegativeLengthStates()) {
        EXPECT_EQ(unit.RestoreState(bytes), au::kErrInvalidPropertyValue) << what;
        EXPECT_EQ(unit.State(), before) << what;
    }
    EXPECT_EQ(unit.RestoreState(statetest::RawState()), au::kNoErr);  // four zero bytes: the raw form
    float bypass = 0;
    // Parameter 0 is Bypass, as the parameter info table below shows; after the raw form it reads
    // 1.
    unit.GetParameter(0, &bypass);
    EXPECT_EQ(bypass, 1.f);
}

// The rates the chain is built for, whichever way the host sets them; any other is refused at once
// and the rate in use stays.
TEST_P(AUBinary, SampleRatesOutsideTheChainsRangeAreRefused) {
    auhost::Unit unit(Binary(), GetParam());
    autest::Slices slices(2, 256);
    slices.Prepare(unit, 44100);
    ASSERT_EQ(unit.SetParameter(1, 1.f), au::kNoErr);  // "2X": a latency of 5 samples
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Just below 8000, just above 768000, huge values, zero, a negative, NaN, both infinities and
    // the smallest denormal.
    const double refused[] = {1.0,   7999.0, 7999.999,          768000.001, 4e7, 2147483648.0, 1e300,
                              0.0,   -8000.0, std::nan(""), kInf, -kInf, std::numeric_limits<double>::denorm_min()};
    for (double rate : refused)
        for (au::Scope scope : {au::kScopeGlobal, au::kScopeInput, au::kScopeOutput}) {
            SCOPED_TRACE("rate " + std::to_string(rate) + ", scope " + std::to_string(scope));
            // The sample rate is tried on all three scopes, while the stream format is tried only
            // on input and output.
            EXPECT_EQ(unit.SetProperty(au::kPropSampleRate, scope, 0, &rate, sizeof rate), au::kErrInvalidPropertyValue);
            if (scope != au::kScopeGlobal) {
                const auto format = autest::FloatFormat(rate, 2);
                EXPECT_EQ(unit.SetProperty(au::kPropStreamFormat, scope, 0, &format, sizeof format),
                          au::kErrInvalidPropertyValue);
                // Each refusal must leave both the format's rate and the sample-rate property at
                // the 44100 that Prepare set.
                EXPECT_EQ(unit.Get<au::StreamBasicDescription>(au::kPropStreamFormat, scope).sampleRate, 44100.0);
            }
            EXPECT_EQ(unit.Get<double>(au::kPropSampleRate, scope), 44100.0);
        }
    // The unit is initialized only after all the refusals, so the latency computed from 44100
    // shows that no refused rate was taken.
    ASSERT_EQ(unit.Initialize(), au::kNoErr);
    ASSERT_EQ(slices.Render(unit, 256), au::kNoErr);
    EXPECT_DOUBLE_EQ(unit.Get<double>(au::kPropLatency), 5.0 / 44100.0);
    // Both bounds are accepted while the unit is initialized. At 5 samples the latency is 5/8000 =
    // 0.000625 s, then 5/768000 s, and the last step returns to 44100.
    for (double rate : {8000.0, 768000.0, 44100.0}) {
        EXPECT_EQ(unit.SetProperty(au::kPropSampleRate, au::kScopeOutput, 0, &rate, sizeof rate), au::kNoErr);
        ASSERT_EQ(slices.Render(unit, 256), au::kNoErr);
        EXPECT_DOUBLE_EQ(unit.Get<double>(au::kPropLatency), 5.0 / rate);
        for (const auto& channel : slices.out)
            for (float v : channel) ASSERT_TRUE(std::isfinite(v)) << rate;
    }
}

// What a host learns of each parameter: range, unit and flags, as the Audio Unit interface numbers
// them (flags: readable, writable, named by a string the host releases, high resolution, and where
// it applies values with strings or a logarithmic display).
TEST_P(AUBinary, ParameterInfoGivesEachParametersUnitAndDisplay) {
    // The unit codes and flag words are compared as the raw numbers the host receives.
    constexpr uint32_t kBoolean = 2, kIndexed = 1, kPercent = 3, kMilliseconds = 24, kCustom = 26;
    constexpr uint32_t kPlain = 0xC8800010, kTexts = 0xC8A00010, kLogarithmic = 0xC8C00010;
    const struct {
        const char* name;
        float min, max, def;
        uint32_t unit;
        const char* unitName;
        uint32_t flags;
    } expected[] = {
        {"Bypass", 0, 1, 0, kBoolean, nullptr, kTexts},
        {"Oversampling", 0, 3, 0, kIndexed, nullptr, kTexts},
        {"Dry / Wet", 0, 100, 50, kPercent, nullptr, kPlain},
        {"Reverb Length", 500, 10000, 1000, kMilliseconds, nullptr, kPlain},
        {"Density", 0, 100, 50, kPercent, nullptr, kPlain},
        {"Fbk. High Pass", 20, 400, 100, kCustom, "Hz", kLogarithmic},
        {"Fbk. Low Pass", 1000, 20000, 5000, kCustom, "Hz", kLogarithmic},
        {"Pre delay", 1, 400, 100, kMilliseconds, nullptr, kPlain},
        {"Bit depth", 4, 20, 16, kIndexed, nullptr, kPlain},
        {"Sample Rate", 0, 4, 0, kIndexed, nullptr, kTexts},
        {"Quality", 0, 100, 100, kPercent, nullptr, kPlain},
        {"In High Pass", 20, 400, 100, kCustom, "Hz", kLogarithmic},
        {"In Low Pass", 1000, 20000, 5000, kCustom, "Hz", kLogarithmic},
    };
    auhost::Unit unit(Binary(), GetParam());
    // Ids 0 to 12 index expected directly, so the table's order must follow the parameter ids.
    for (au::ParameterID id = 0; id < 13; ++id) {
        const auto& e = expected[id];
        SCOPED_TRACE(e.name);
        const auto info = unit.Get<au::ParameterInfo>(au::kPropParameterInfo, au::kScopeGlobal, id);
        EXPECT_STREQ(info.name, e.name);
        // The C name and the string object must both carry the same text.
        ASSERT_NE(info.cfNameString, nullptr);
        EXPECT_EQ(info.cfNameString->Text(), e.name);
        au::Release(info.cfNameString);
        EXPECT_EQ(info.minValue, e.min);
        EXPECT_EQ(info.maxValue, e.max);
        EXPECT_EQ(info.defaultValue, e.def);
        EXPECT_EQ(info.unit, e.unit);
        if (e.unitName) {
            ASSERT_NE(info.unitName, nullptr);
            EXPECT_EQ(info.unitName->Text(), e.unitName);  // the unit's own: not released here
        } else {
            EXPECT_EQ(info.unitName, nullptr);
        }
        // clumpID is 0 for every parameter.
        EXPECT_EQ(info.clumpID, 0u);
        EXPECT_EQ(info.flags, e.flags);
    }
}

// Names the two instances Factory and Entry, so a failure shows which entry point was used.
INSTANTIATE_TEST_SUITE_P(Paths, AUBinary, testing::Values(auhost::OpenPath::kFactory, auhost::OpenPath::kEntry),
                         [](const auto& info) {
                             return std::string(info.param == auhost::OpenPath::kFactory ? "Factory" : "Entry");
                         });

TEST(AUBundle, InfoPlistAnnouncesTheComponentAndItsFactory) {
    std::ifstream in(BRENVALE_AU_INFO_PLIST);
    // The Info.plist path comes from the build, like the binary's path.
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    const std::string plist = text.str();
    // The key's element, then (after white space) the value's.
    const auto has = [&](const std::string& key, const std::string& value) {
        // For has("type", "<string>aufx</string>"), this finds the first "<key>type</key>", skips
        // spaces, tabs and line ends, and needs the value to start right there. The full tag keeps
        // "type" from matching "subtype".
        const std::string tag = "<key>" + key + "</key>";
        const size_t at = plist.find(tag);
        if (at == std::string::npos) return false;
        const size_t next = plist.find_first_not_of(" \t\r\n", at + tag.size());
        // next is always inside the text, so compare does not throw; a value cut short by the end
        // of the file compares unequal and gives false.
        return next != std::string::npos && plist.compare(next, value.size(), value) == 0;
    };
    EXPECT_TRUE(has("factoryFunction", "<string>Brenvale_Factory</string>"));
    EXPECT_TRUE(has("type", "<string>aufx</string>"));
    EXPECT_TRUE(has("subtype", "<string>ZIva</string>"));
    EXPECT_TRUE(has("manufacturer", "<string>Tlmr</string>"));
    // The same number that ClassInfo reports as the component's version.
    EXPECT_TRUE(has("version", "<integer>65536</integer>"));
    EXPECT_TRUE(has("CFBundleExecutable", "<string>Brenvale</string>"));
}

}  // namespace
