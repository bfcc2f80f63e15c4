// The WAV files the test hosts write, as other programs read them: sox takes them without a
// warning, and every layout the hosts read gives the written samples back bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "../editor/TempDir.h"
#include "BrenvaleBinary.h"
#include "vst2host/Render.h"

namespace {

struct Output {
    int status = -1;
    std::string text;  // standard output and error together
};

Output RunShell(const std::string& command) {
    Output out;
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.text.append(buffer, n);
    out.status = pclose(pipe);
    return out;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Same rate, layout and sample bits (-0.0 and 0.0 differ).
void ExpectSameBits(const vst2host::AudioData& a, const vst2host::AudioData& b) {
    EXPECT_EQ(a.sampleRate, b.sampleRate);
    ASSERT_EQ(a.channels.size(), b.channels.size());
    for (size_t c = 0; c < a.channels.size(); ++c) {
        ASSERT_EQ(a.channels[c].size(), b.channels[c].size()) << "channel " << c;
        EXPECT_EQ(std::memcmp(a.channels[c].data(), b.channels[c].data(), a.channels[c].size() * sizeof(float)), 0)
            << "channel " << c;
    }
}

// sox reads the file without a word of warning and finds its layout and length.
void ExpectSoxReadsCleanly(const std::string& path, const vst2host::AudioData& audio) {
    const Output info = RunShell("sox --i " + Quoted(path));
    ASSERT_EQ(info.status, 0) << info.text;
    EXPECT_EQ(info.text.find("WARN"), std::string::npos) << info.text;
    EXPECT_NE(info.text.find("Channels       : " + std::to_string(audio.channels.size()) + "\n"), std::string::npos)
        << info.text;
    EXPECT_NE(info.text.find("Sample Rate    : " + std::to_string(int(audio.sampleRate)) + "\n"), std::string::npos)
        << info.text;
    EXPECT_NE(info.text.find("= " + std::to_string(audio.Frames()) + " samples"), std::string::npos) << info.text;
    const Output stat = RunShell("sox " + Quoted(path) + " -n stat");
    ASSERT_EQ(stat.status, 0) << stat.text;
    EXPECT_EQ(stat.text.find("WARN"), std::string::npos) << stat.text;
}

struct RenderCase {
    const char* name;
    int channels;
    double rate;
    bool doublePrecision;
};

void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name; }

class WavFromBrenvale : public testing::TestWithParam<RenderCase> {};

// A render of Brenvale.so, written as the hosts write it.
TEST_P(WavFromBrenvale, SoxReadsItCleanlyAndItReadsBackBitExact) {
    const RenderCase& c = GetParam();
    vst2host::AudioData in;
    in.sampleRate = c.rate;
    in.channels.assign(size_t(c.channels), std::vector<float>(size_t(c.rate / 10)));
    for (size_t t = 0; t < in.channels[0].size(); ++t)
        for (auto& channel : in.channels) channel[t] = 0.5f * float(std::sin(0.05 * double(t))) * float(t < 2000);
    auto host = vst2test::Open();
    vst2host::RenderOptions options;
    options.doublePrecision = c.doublePrecision;
    options.program = 5;
    options.tailSeconds = 0.2;
    const vst2host::AudioData out = vst2host::Render(*host, in, options);

    const TempDir folder;  // runs of the tests side by side each write their own files
    const std::string path = (folder.Path() / (std::string(c.name) + ".wav")).string();
    vst2host::WriteWav(path, out);
    ExpectSoxReadsCleanly(path, out);
    ExpectSameBits(vst2host::ReadWav(path), out);
}

INSTANTIATE_TEST_SUITE_P(VST2Binary, WavFromBrenvale,
                         testing::Values(RenderCase{"stereo_float_44k", 2, 44100, false},
                                         RenderCase{"stereo_double_48k", 2, 48000, true},
                                         RenderCase{"mono_float_96k", 1, 96000, false},
                                         RenderCase{"mono_double_22k", 1, 22050, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every 16-bit value once, as floats that each layout holds exactly: written by the host, turned
// into another layout by sox (without dither), read back by the host.
TEST(WavLayouts, EveryLayoutTheHostsReadGivesTheSamplesBack) {
    vst2host::AudioData all;
    all.sampleRate = 44100;
    all.channels.assign(2, std::vector<float>(65536));
    for (int i = 0; i < 65536; ++i) {
        all.channels[0][size_t(i)] = float(i - 32768) / 32768.f;
        all.channels[1][size_t(i)] = float(32767 - i) / 32768.f;
    }
    const TempDir folder;  // runs of the tests side by side each write their own files
    const std::string written = (folder.Path() / "written.wav").string();
    vst2host::WriteWav(written, all);
    ExpectSoxReadsCleanly(written, all);
    ExpectSameBits(vst2host::ReadWav(written), all);

    for (const char* layout : {"-e floating-point -b 64", "-e signed-integer -b 16", "-e signed-integer -b 24",
                               "-e signed-integer -b 32"}) {
        SCOPED_TRACE(layout);
        const std::string converted = (folder.Path() / "converted.wav").string();
        const Output sox = RunShell("sox -D " + Quoted(written) + " " + layout + " " + Quoted(converted));
        ASSERT_EQ(sox.status, 0) << sox.text;
        ExpectSameBits(vst2host::ReadWav(converted), all);
    }
}

}  // namespace
