// What a careless or hostile host sends through the dispatcher of Brenvale.so, and what a host's
// generic editor reads about the parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "BrenvaleBinary.h"
#include "CommaLocale.h"
#include "vst2/Types.h"
#include "vst2host/Render.h"

namespace {

using vst2test::Get;
using vst2test::Open;
using vst2test::Set;

// One stereo block of noise-like input; true when every output sample is finite.
bool ProcessBlockFinite(vst2::AEffect* e, int frames) {
    const size_t n = static_cast<size_t>(frames);
    std::vector<float> inL(n), inR(n), outL(n), outR(n);
    for (int i = 0; i < frames; ++i) inL[size_t(i)] = inR[size_t(i)] = float((i * 7919) % 200 - 100) / 400.f;
    float* ins[] = {inL.data(), inR.data()};
    float* outs[] = {outL.data(), outR.data()};
    e->processReplacing(e, ins, outs, frames);
    for (int i = 0; i < frames; ++i)
        if (!std::isfinite(outL[size_t(i)]) || !std::isfinite(outR[size_t(i)])) return false;
    return true;
}

TEST(BrenvaleHostCalls, UnusableSampleRatesKeepThePreviousOne) {
    auto host = Open();
    vst2::AEffect* e = host->Effect();
    host->Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, 44100.f);
    host->Dispatch(vst2::effSetBlockSize, 0, 256);
    Set(*host, 1, 1.f);  // Oversampling "Auto": 4X at 44.1 kHz, none from 192 kHz on
    host->Dispatch(vst2::effMainsChanged, 0, 1);
    ASSERT_TRUE(ProcessBlockFinite(e, 256));
    ASSERT_EQ(e->initialDelay, 5);
    const float inf = std::numeric_limits<float>::infinity();
    for (float rate : {0.f, -48000.f, std::nanf(""), inf, -inf, 1e9f, 1e30f, 7999.f, 768001.f}) {
        SCOPED_TRACE(rate);
        host->Dispatch(vst2::effMainsChanged, 0, 0);
        EXPECT_EQ(host->Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, rate), 0);
        host->Dispatch(vst2::effMainsChanged, 0, 1);
        EXPECT_TRUE(ProcessBlockFinite(e, 256));
        EXPECT_EQ(e->initialDelay, 5);  // still 44.1 kHz
    }
}

TEST(BrenvaleHostCalls, UnusableBlockSizesKeepThePreviousOne) {
    auto host = Open();
    vst2::AEffect* e = host->Effect();
    host->Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, 48000.f);
    host->Dispatch(vst2::effSetBlockSize, 0, 64);
    Set(*host, 1, 2.f / 3.f);  // 4X
    host->Dispatch(vst2::effMainsChanged, 0, 1);
    for (intptr_t size : {intptr_t(1) << 30, intptr_t(16385), intptr_t(0), intptr_t(-1),
                          intptr_t(std::numeric_limits<intptr_t>::max())}) {
        SCOPED_TRACE(size);
        host->Dispatch(vst2::effSetBlockSize, 0, size);
        EXPECT_TRUE(ProcessBlockFinite(e, 1000));  // in 64-frame pieces
    }
    host->Dispatch(vst2::effSetBlockSize, 0, 16384);  // the largest adopted
    EXPECT_TRUE(ProcessBlockFinite(e, 16384));
}

// The ends of the supported range work with every Oversampling choice.
TEST(BrenvaleHostCalls, EveryOversamplingChoiceAtTheEndsOfTheRateRange) {
    for (double rate : {8000.0, 768000.0}) {
        auto host = Open();
        for (float choice : {0.f, 1.f / 3.f, 2.f / 3.f, 1.f}) {
            SCOPED_TRACE(std::to_string(rate) + " Hz, choice " + std::to_string(choice));
            vst2host::AudioData in;
            in.sampleRate = rate;
            in.channels.assign(2, std::vector<float>(4096));
            for (auto& c : in.channels) c[10] = 0.8f;
            vst2host::RenderOptions o;
            o.params = {{1, "", choice}, {2, "", 1.f}};  // all wet
            const auto out = vst2host::Render(*host, in, o);
            double energy = 0;
            for (const auto& c : out.channels)
                for (float s : c) {
                    ASSERT_TRUE(std::isfinite(s));
                    energy += double(s) * s;
                }
            EXPECT_GT(energy, 1e-6);
        }
    }
}

TEST(BrenvaleHostCalls, LogarithmicParametersReachBothEnds) {
    auto host = Open();
    for (auto [index, low, high] : {std::tuple{5, "20", "400"}, {6, "1000", "20000"}, {11, "20", "400"},
                                    {12, "1000", "20000"}}) {
        Set(*host, index, 1.f);
        EXPECT_EQ(host->Text(vst2::effGetParamDisplay, index), high);
        EXPECT_EQ(Get(*host, index), 1.f);
        Set(*host, index, 0.f);
        EXPECT_EQ(host->Text(vst2::effGetParamDisplay, index), low);
        EXPECT_EQ(Get(*host, index), 0.f);
    }
}

// What a host's generic editor reads about each parameter. Hosts take an integer range for the
// range of the values they send (Ardour does), so none is given: every value stays in 0..1, and a
// stepped parameter's step, taken k times from 0, reaches its k-th value, which the plug-in holds as
// sent. The switch is Bypass.
TEST(BrenvaleHostCalls, ParameterPropertiesShowSwitchesAndSteps) {
    const struct {
        int index, flags;
        std::vector<std::string> values;  // each value's display, in order
    } stepped[] = {
        {0, vst2::kParameterUsesFloatStep | vst2::kParameterIsSwitch, {"off", "on"}},
        {1, vst2::kParameterUsesFloatStep, {"None", "2X", "4X", "Auto"}},
        {8, vst2::kParameterUsesFloatStep, {"4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16",
                                            "17", "18", "19", "20"}},
        {9, vst2::kParameterUsesFloatStep, {"44100", "22050", "11025", "8000", "4000"}},
    };
    auto host = Open();
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        vst2::ParameterProperties p;
        std::memset(&p, 0x5a, sizeof p);
        ASSERT_EQ(host->Dispatch(vst2::effGetParameterProperties, i, 0, &p), 1);
        const std::string name = host->Text(vst2::effGetParamName, i);
        EXPECT_EQ(std::string(p.label), name);
        EXPECT_EQ(std::string(p.shortLabel), name.substr(0, 7));
        EXPECT_EQ(p.minInteger, 0);
        EXPECT_EQ(p.maxInteger, 0);
        EXPECT_EQ(p.stepInteger, 0);
        EXPECT_EQ(p.largeStepInteger, 0);
        EXPECT_EQ(p.category, 0);
        const auto s = std::find_if(std::begin(stepped), std::end(stepped), [i](const auto& e) { return e.index == i; });
        if (s == std::end(stepped)) {
            EXPECT_EQ(p.flags, 0);  // continuous
            continue;
        }
        EXPECT_EQ(p.flags, s->flags);
        const float step = 1.f / float(s->values.size() - 1);
        EXPECT_FLOAT_EQ(p.stepFloat, step);
        EXPECT_FLOAT_EQ(p.smallStepFloat, step);
        EXPECT_FLOAT_EQ(p.largeStepFloat, step);
        for (size_t k = 0; k < s->values.size(); ++k) {
            Set(*host, i, float(k) * p.stepFloat);
            EXPECT_EQ(host->Text(vst2::effGetParamDisplay, i), s->values[k]) << k;
            EXPECT_FLOAT_EQ(Get(*host, i), float(k) * step) << k;
        }
    }
    vst2::ParameterProperties p{};
    EXPECT_EQ(host->Dispatch(vst2::effGetParameterProperties, 13, 0, &p), 0);
    EXPECT_EQ(host->Dispatch(vst2::effGetParameterProperties, 0, 0, nullptr), 0);
}

// A host running under a comma locale still hands over and reads texts with a decimal point.
TEST(BrenvaleHostCalls, TextsUnderACommaLocale) {
    ScopedCommaLocale locale;
    ASSERT_COMMA_LOCALE(locale);
    auto host = Open();
    char wet[] = "50.5", length[] = "  2500.75";
    ASSERT_EQ(host->Dispatch(vst2::effString2Parameter, 2, 0, wet), 1);
    EXPECT_FLOAT_EQ(Get(*host, 2), 0.505f);
    ASSERT_EQ(host->Dispatch(vst2::effString2Parameter, 3, 0, length), 1);
    EXPECT_FLOAT_EQ(Get(*host, 3), float((2500.75 - 500.0) / 9500.0));
    EXPECT_EQ(host->Text(vst2::effGetParamDisplay, 3), "2500");
}

}  // namespace
