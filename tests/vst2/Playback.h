#pragma once
// Brenvale.so played as a host plays it: stereo float blocks of a steady test signal, with the
// host's own moves (programs, parameters, rate changes) in between.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "BrenvaleBinary.h"

namespace vst2test {

constexpr int kBypassIndex = 0, kOverSamplingIndex = 1;
constexpr int kLargeChurch = 22;  // a program with a ten-second tail; it sets Oversampling "None"

// Oversampling's normalized values.
constexpr float kOverSamplingNone = 0.f, kOverSampling2x = 1.f / 3.f, kOverSampling4x = 2.f / 3.f,
                kOverSamplingAuto = 1.f;

class Playback {
public:
    static constexpr int kBlock = 512;

    Playback(vst2host::HostInstance& host, double rate) : h(host) {
        for (auto* set : {&in, &out})
            for (auto& b : *set) b.assign(kBlock, 0.f);
        h.Dispatch(vst2::effSetBlockSize, 0, kBlock);
        SetRate(rate);
    }

    // Suspend, new rate, resume: a host's rate change.
    void SetRate(double newRate) {
        rate = newRate;
        h.Dispatch(vst2::effMainsChanged, 0, 0);
        h.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, float(rate));
        h.Dispatch(vst2::effMainsChanged, 0, 1);
    }

    // One block of the signal (or of silence); its output peak over both channels.
    double Block(bool silent = false) {
        for (int i = 0; i < kBlock; ++i) {
            phase += 2 * M_PI * 220.0 / rate;
            const double v = silent ? 0.0 : 0.0625 * std::sin(phase) + 0.0625 * noise(random);  // -18 dBFS
            in[0][size_t(i)] = in[1][size_t(i)] = float(v);
        }
        float* ins[2] = {in[0].data(), in[1].data()};
        float* outs[2] = {out[0].data(), out[1].data()};
        h.Effect()->processReplacing(h.Effect(), ins, outs, kBlock);
        double peak = 0;
        for (const auto& channel : out)
            for (float s : channel) peak = std::max(peak, std::fabs(double(s)));
        return peak;
    }

    // The peak over the given time of the signal.
    double Play(double seconds) {
        double peak = 0;
        for (int k = 0, n = int(std::ceil(seconds * rate / kBlock)); k < n; ++k) peak = std::max(peak, Block());
        return peak;
    }

    const std::vector<float>& Out(int channel) const { return out[channel]; }

private:
    vst2host::HostInstance& h;
    double rate = 44100;
    double phase = 0;
    std::mt19937 random{7};
    std::uniform_real_distribution<double> noise{-1.0, 1.0};
    std::vector<float> in[2], out[2];
};

}  // namespace vst2test
