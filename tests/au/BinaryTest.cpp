// The real component binary, loaded as a host loads it, through both of its entry points.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "AUTest.h"
#include "FactoryPresetNames.h"
#include "auhost/Render.h"

namespace {

const auhost::Component& Binary() {
    static const auhost::Component component(BRENVALE_AU_PATH);
    return component;
}

using Dict = std::unique_ptr<au::Dictionary, auhost::Unit::ReleaseObject>;

class AUBinary : public testing::TestWithParam<auhost::OpenPath> {};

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
        const auto out = auhost::Render(unit, Impulse(channels, 512), o);
        ASSERT_EQ(out.channels.size(), size_t(channels));
        for (const auto& ch : out.channels) {
            double late = 0;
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
    ASSERT_EQ(names.size(), 25u);
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], kFactoryPresetNames[i]);
    unit.Set(au::kPropPresentPreset, au::Preset{24, nullptr});
    const Dict info = unit.ClassInfo();
    EXPECT_EQ(info->FindString("name")->Text(), "FX - Cheap and springy");
}

INSTANTIATE_TEST_SUITE_P(Paths, AUBinary, testing::Values(auhost::OpenPath::kFactory, auhost::OpenPath::kEntry),
                         [](const auto& info) {
                             return std::string(info.param == auhost::OpenPath::kFactory ? "Factory" : "Entry");
                         });

TEST(AUBundle, InfoPlistAnnouncesTheComponentAndItsFactory) {
    std::ifstream in(BRENVALE_AU_INFO_PLIST);
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    const std::string plist = text.str();
    // The key's element, then (after white space) the value's.
    const auto has = [&](const std::string& key, const std::string& value) {
        const std::string tag = "<key>" + key + "</key>";
        const size_t at = plist.find(tag);
        if (at == std::string::npos) return false;
        const size_t next = plist.find_first_not_of(" \t\r\n", at + tag.size());
        return next != std::string::npos && plist.compare(next, value.size(), value) == 0;
    };
    EXPECT_TRUE(has("factoryFunction", "<string>Brenvale_Factory</string>"));
    EXPECT_TRUE(has("type", "<string>aufx</string>"));
    EXPECT_TRUE(has("subtype", "<string>ZIva</string>"));
    EXPECT_TRUE(has("manufacturer", "<string>Tlmr</string>"));
    EXPECT_TRUE(has("version", "<integer>65536</integer>"));
    EXPECT_TRUE(has("CFBundleExecutable", "<string>Brenvale</string>"));
}

}  // namespace
