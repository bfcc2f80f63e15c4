/*
 * A scalar reference engine that works one frame at a time: the channels are averaged to mono,
 * optionally low-passed for a lower target rate, quantised, band-limited and predelayed, then fed
 * into N modulated delay lines whose filtered, all-passed outputs are added back into the
 * channels. SetSampleRate must run before processing, as it sizes the lines and designs the fixed
 * filters; published setting changes are adopted at the start of a frame. A DC blocker per channel
 * runs over the whole block afterwards.
 */
#include "TallmorDSPLib/ReferenceRevezure.h"

#include <cmath>

namespace TallmorDSPLib {

using namespace engine;

ReferenceRevezure::ReferenceRevezure() : ReferenceRevezure(RandomSource::FromClock()) {}

ReferenceRevezure::ReferenceRevezure(RandomSource randomSource) : random(randomSource) {
    for (int i = 0; i < kMaxDelays; ++i) {
        lineOut[i] = 0.0;
        lfoPhase[i] = 0.0;
        // Each line's modulator phase starts at 0 and moves by its own random step per frame.
        lfoRate[i] = random.Draw(i) / 1e6;
    }
}

double ReferenceRevezure::Quantise(double x, int bits) {
    const double s = std::ldexp(1.0, bits);
    const double t = 1.0 / (kQuantiserFactor * s);
    // With bits = 2, s = 4: x = 0.3 gives floor(1.2) / 4 = 0.25, while x = -0.3 gives floor(-1.2)
    // / 4 = -0.5, as floor rounds negatives away from zero, unless the dead zone below t has
    // already made x zero.
    if (std::fabs(x) < t) x = 0.0;
    return std::floor(x * s) / s;
}

void ReferenceRevezure::SetSampleRate(int rate) {
    sampleRate = rate;
    ClearFilterHistories();
    predelayLine.Size(rate, kLineTimeMs);
    const double spacing = Spacing(numDelays.load());
    for (int i = 0; i < kMaxDelays; ++i) {
        lines[i].Size(rate, kLineTimeMs);
        lines[i].SetDelay(i * spacing + kBaseDelay);
    }
    for (int j = 0; j < kAllPassesPerLine; ++j) {
        const double f = AllPassHz(j) / rate;
        allPassActive[j] = f < 0.5;  // above Nyquist the design is unstable
        // A skipped stage keeps whatever design it had; ProcessSample skips it as well.
        if (!allPassActive[j]) continue;
        for (auto& line : allPass) line[j].Setup(f, kAllPassQ);
    }
    for (OnePole& blocker : dcBlocker) blocker.DesignHighPass(kDcBlockerHz, rate);
    // Runs last: the feedback, input and predelay designs it makes depend on the sampleRate set
    // above.
    AdoptSettings(true);
}

// The filters start afresh with the lines. A Direct Form II history far exceeds the signal at low
// frequencies (about 1 / w0^2): under another rate's coefficients it no longer cancels and bursts
// out, and under the same ones it would feed the emptied lines the old tail.
void ReferenceRevezure::ClearFilterHistories() {
    for (auto& line : allPass)
        for (auto& stage : line) stage.Reset();
    resampleFilter.Reset();
    for (OnePole* group : {fbkHighPass.data(), fbkLowPass.data()})
        for (int i = 0; i < kMaxDelays; ++i) group[i].ClearHistory();
    for (OnePole* f : {&inHighPass, &inLowPass, &dcBlocker[0], &dcBlocker[1]}) f->ClearHistory();
}

void ReferenceRevezure::AdoptSettings(bool all) {
    TakeSettingsVersion();
    const double fbkHp = fbkHighPassFreq.load();
    if (Designed::Changed(all, designed.fbkHighPass, fbkHp))
        for (auto& f : fbkHighPass) f.DesignHighPass(fbkHp, sampleRate);
    const double fbkLp = fbkLowPassFreq.load();
    if (Designed::Changed(all, designed.fbkLowPass, fbkLp))
        for (auto& f : fbkLowPass) f.DesignLowPass(fbkLp, sampleRate);
    const double inHp = inHighPassFreq.load();
    if (Designed::Changed(all, designed.inHighPass, inHp)) inHighPass.DesignHighPass(inHp, sampleRate);
    const double inLp = inLowPassFreq.load();
    if (Designed::Changed(all, designed.inLowPass, inLp)) inLowPass.DesignLowPass(inLp, sampleRate);
    const double predelay = predelayTime.load();
    if (Designed::Changed(all, designed.predelay, predelay)) predelayLine.SetDelay(predelay);
    // Truncated, so fractions of a hertz in the setting neither trigger a redesign nor change it.
    const double resample = std::trunc(resampleRate.load());
    if (Designed::Changed(all, designed.resampleRate, resample))
        resampleFilterActive = DesignResampleFilter(resampleFilter, resample);
}

void ReferenceRevezure::ProcessSample(double* frame) {
    if (SettingsPublished()) AdoptSettings(false);
    const int C = numChans;
    const int N = numDelays.load(std::memory_order_relaxed);
    const int bits = bitDepth.load(std::memory_order_relaxed);
    const double g = feedbackGain.load(std::memory_order_relaxed);
    const double d = diffusion.load(std::memory_order_relaxed);

    double m = 0.0;
    for (int c = 0; c < C; ++c) m += frame[c];
    m /= C;
    if (resampleFilterActive) resampleFilter.ProcessII(1, &m, 0);
    const double q = Quantise(m, bits);
    const double h = inHighPass.Step(q);
    const double l = inLowPass.Step(h);
    const double v = l - inputOffset;
    predelayLine.Write(v);
    const double x = predelayLine.Read();

    double S = 0.0;
    for (int i = 0; i < N; ++i) {
        // lineOut is scaled in place, so each line's input below subtracts g times its previous
        // output.
        lineOut[i] = lineOut[i] * g;
        S = S + lineOut[i];
    }
    // N = 4, scaled outputs summing to 0.8 and d = 0.5 give Y = 0.8 * 0.5 * 0.5 = 0.2.
    const double Y = S * (2.0 / N) * d;
    const double spacing = Spacing(N);

    int c = 0;
    for (int i = 0; i < N; ++i) {
        const double base = i * spacing + kBaseDelay;
        lfoPhase[i] = lfoPhase[i] + lfoRate[i];
        // Triangle modulator: at either edge the phase is pinned and its step negated, so
        // 0.9999995 + 1e-6 becomes 1 with the rate turned negative.
        if (lfoPhase[i] > 1.0) {
            lfoPhase[i] = 1.0;
            lfoRate[i] = -lfoRate[i];
        } else if (lfoPhase[i] < 0.0) {
            lfoPhase[i] = 0.0;
            lfoRate[i] = -lfoRate[i];
        }
        const int r = random.Draw(i);
        const double D = (r / kJitterDivisor + lfoPhase[i]) * (base * kModulationDepth) + base;
        lines[i].SetDelay(D);

        // The shared feedback minus the line's own scaled output, plus the predelayed input,
        // clipped to [-1, 1] before the write.
        double u = (Y - lineOut[i]) + x;
        if (u > 1.0) u = 1.0;
        if (u < -1.0) u = -1.0;
        lines[i].Write(u);
        double y = lines[i].Read();
        y = fbkHighPass[i].Step(y);
        y = fbkLowPass[i].Step(y);
        lineOut[i] = y;
        for (int j = 0; j < kAllPassesPerLine; ++j)
            if (allPassActive[j]) allPass[i][j].ProcessII(1, &lineOut[i], 0);

        // Lines feed the channels in turn: with C = 2, even lines go to channel 0 and odd ones to
        // channel 1.
        if (c >= C) c = 0;
        frame[c] = frame[c] + lineOut[i];
        c = c + 1;
    }
    // Integer division: N = 5 and C = 2 divide by 2.
    const double divisor = static_cast<double>(N / C);
    for (int ch = 0; ch < C; ++ch) frame[ch] = Quantise(frame[ch] / divisor, bits);
}

void ReferenceRevezure::Process(double** io, int numFrames) {
    const int C = numChans;
    double frame[2];
    for (int t = 0; t < numFrames; ++t) {
        for (int c = 0; c < C; ++c) {
            const double in = io[c][t];
            // One NaN or infinity from a host would otherwise poison every filter for good.
            frame[c] = std::isfinite(in) ? in : 0.0;
        }
        ProcessSample(frame);
        for (int c = 0; c < C; ++c) io[c][t] = frame[c];
    }
    // Each channel's blocker sees only that channel's samples, in order, so running it after all
    // frames gives what blocking frame by frame would.
    for (int c = 0; c < C; ++c)
        for (int t = 0; t < numFrames; ++t) io[c][t] = dcBlocker[c].Step(io[c][t]);
}

}  // namespace TallmorDSPLib
