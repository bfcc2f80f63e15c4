#include "TallmorDSPLib/Revezure.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DspOld/BiquadAllPass.h"
#include "KernelState.h"

namespace TallmorDSPLib {

using namespace engine;

namespace {

// No line reads further back than this delay value: the largest base delay is below
// 28 + 139 and the modulator and the jitter add at most 1.001 % to it.
constexpr double kMaxLineDelayValue = 169.0;

// The ring of a line at an engine rate: a power of two above the farthest read, so that
// positions wrap with a mask and memory is not spent on samples no read reaches.
int RingSize(int rate) {
    const double reach = (LineLength(rate) / 1000.0) * kMaxLineDelayValue + 2.0;
    int size = 1;
    while (size < reach) size *= 2;
    return size;
}

size_t StorageFor(int rate) { return size_t(kMaxDelays) * RingSize(rate) + size_t(LineLength(rate)); }

using LineKernel = void (*)(KernelState&, double**, int);

LineKernel KernelFor(Revezure::Path path) {
    switch (path) {
        case Revezure::Path::kAvx512: return ProcessLinesAvx512;
        case Revezure::Path::kAvx2: return ProcessLinesAvx2;
        default: return ProcessLinesSse2;
    }
}

Revezure::Path BestPath() {
    static const Revezure::Path best = Revezure::Supports(Revezure::Path::kAvx512) ? Revezure::Path::kAvx512
                                       : Revezure::Supports(Revezure::Path::kAvx2) ? Revezure::Path::kAvx2
                                                                                  : Revezure::Path::kSse2;
    return best;
}

KernelOnePole AsKernel(const OnePole& f) { return {f.y1, f.x1, f.a0, f.a1, f.b1}; }

}  // namespace

Revezure::Revezure() : Revezure(RandomSource::FromClock()) {}

Revezure::Revezure(RandomSource randomSource) : random(randomSource) {
    for (int i = 0; i < kMaxDelays; ++i) lfoRate[i] = random.Draw(i) / 1e6;
    activePath = BestPath();
}

bool Revezure::Supports(Path path) {
    __builtin_cpu_init();
    switch (path) {
        case Path::kAuto:
        case Path::kSse2: return true;
        case Path::kAvx2: return __builtin_cpu_supports("avx2");
        case Path::kAvx512: return __builtin_cpu_supports("avx512f");
    }
    return false;
}

bool Revezure::SetPath(Path path) {
    if (!Supports(path)) return false;
    activePath = path == Path::kAuto ? BestPath() : path;
    return true;
}

bool Revezure::Grow(int rate) {
    const size_t needed = StorageFor(rate);
    if (needed <= storage.size()) return false;
    storage.assign(needed, 0.0);
    lineRings = predelay = nullptr;
    return true;
}

void Revezure::Reserve(int maxRate) {
    // The lines lived in the old storage: start them afresh in the new one.
    if (Grow(maxRate) && sampleRate > 0) SetSampleRate(sampleRate);
}

void Revezure::SetSampleRate(int rate) {
    sampleRate = rate;
    ClearFilterHistories();
    Grow(rate);
    lineLength = LineLength(rate);
    ringSize = RingSize(rate);
    lineRings = storage.data();
    predelay = lineRings + size_t(kMaxDelays) * ringSize;
    // Only what the lines can read is cleared: the rings, and the predelay line's length.
    std::fill(lineRings, predelay + lineLength, 0.0);
    writePos.fill(0);
    interpState.fill(0.0);
    predelayWritePos = 0;
    predelayInterp = 0.0;

    activeAllPasses = 0;
    for (int j = 0; j < kAllPassesPerLine; ++j) {
        const double f = AllPassHz(j) / rate;
        if (!(f < 0.5)) break;  // above Nyquist the design is unstable; the higher ones too
        const DspOld::BiquadStage s = DspOld::BiquadAp::Setup(f, kAllPassQ);
        apC[j] = s.b0;  // = a2
        apD[j] = s.b1;  // = a1; b2 = 1
        activeAllPasses = j + 1;
    }
    for (OnePole& blocker : dcBlocker) blocker.DesignHighPass(kDcBlockerHz, rate);
    AdoptSettings(true);
}

// The filters start afresh with the lines. A Direct Form II history far exceeds the signal at low
// frequencies (about 1 / w0^2): under another rate's coefficients it no longer cancels and bursts
// out, and under the same ones it would feed the emptied lines the old tail.
void Revezure::ClearFilterHistories() {
    for (Lanes* lanes : {&hpX1, &hpY1, &lpX1, &lpY1}) lanes->fill(0.0);
    for (auto* stages : {&apV1, &apV2})
        for (Lanes& lanes : *stages) lanes.fill(0.0);
    resampleHistory.fill(0.0);
    for (OnePole* f : {&inHighPass, &inLowPass, &dcBlocker[0], &dcBlocker[1]}) f->ClearHistory();
}

void Revezure::AdoptSettings(bool all) {
    TakeSettingsVersion();
    const double fbkHp = fbkHighPassFreq.load();
    if (Designed::Changed(all, designed.fbkHighPass, fbkHp)) fbkHighPass.DesignHighPass(fbkHp, sampleRate);
    const double fbkLp = fbkLowPassFreq.load();
    if (Designed::Changed(all, designed.fbkLowPass, fbkLp)) fbkLowPass.DesignLowPass(fbkLp, sampleRate);
    const double inHp = inHighPassFreq.load();
    if (Designed::Changed(all, designed.inHighPass, inHp)) inHighPass.DesignHighPass(inHp, sampleRate);
    const double inLp = inLowPassFreq.load();
    if (Designed::Changed(all, designed.inLowPass, inLp)) inLowPass.DesignLowPass(inLp, sampleRate);
    const double delayValue = predelayTime.load();
    // Within the line whatever the setting: below 0 or beyond 1000 the read would leave it.
    if (Designed::Changed(all, designed.predelay, delayValue)) {
        const double samples = (lineLength / 1000.0) * delayValue;
        predelaySamples = samples > 0.0 ? std::min(samples, double(lineLength)) : 0.0;
    }
    const double resample = std::trunc(resampleRate.load());
    if (Designed::Changed(all, designed.resampleRate, resample))
        resampleFilterActive = DesignResampleFilter(resampleFilter, resample);
}

void Revezure::Process(double** io, int numFrames) {
    if (numFrames <= 0 || lineRings == nullptr) return;
    if (SettingsPublished()) AdoptSettings(false);

    const int chans = std::clamp(numChans, 1, 2);
    const int lines = std::clamp(numDelays.load(std::memory_order_relaxed), chans, int(kMaxDelays));
    const int bits = bitDepth.load(std::memory_order_relaxed);
    const double spacing = Spacing(lines);
    double base[kMaxDelays], depth[kMaxDelays];
    std::int32_t lineOffset[kMaxDelays];
    for (int i = 0; i < kMaxDelays; ++i) {
        base[i] = i * spacing + kBaseDelay;
        depth[i] = base[i] * kModulationDepth;
        lineOffset[i] = i * ringSize;
    }
    KernelBiquad resampleCoefs[2];
    const int stages = resampleFilterActive ? std::min(resampleFilter.GetNumStages(), 2) : 0;
    for (int s = 0; s < stages; ++s) {
        const DspOld::BiquadStage& st = resampleFilter.GetStage(s);
        resampleCoefs[s] = {st.b0, st.b1, st.b2, st.a1, st.a2};
    }
    KernelOnePole inHp = AsKernel(inHighPass), inLp = AsKernel(inLowPass);

    KernelState k{};
    k.lineOut = lineOut.data();
    k.lfoPhase = lfoPhase.data();
    k.lfoRate = lfoRate.data();
    k.interpState = interpState.data();
    k.hpX1 = hpX1.data();
    k.hpY1 = hpY1.data();
    k.lpX1 = lpX1.data();
    k.lpY1 = lpY1.data();
    k.apV1 = apV1[0].data();
    k.apV2 = apV2[0].data();
    k.writePos = writePos.data();
    k.randomState = random.state.data();
    k.apC = apC.data();
    k.apD = apD.data();
    k.activeAllPasses = activeAllPasses;
    k.fbkHighPass = AsKernel(fbkHighPass);
    k.fbkLowPass = AsKernel(fbkLowPass);
    k.rings = lineRings;
    k.lineOffset = lineOffset;
    k.ringMask = ringSize - 1;
    k.predelay = predelay;
    k.predelayLength = lineLength;
    k.predelayWritePos = &predelayWritePos;
    k.predelaySamples = predelaySamples;
    k.predelayInterp = &predelayInterp;
    k.resampleStages = stages;
    k.resampleCoefs = resampleCoefs;
    k.resampleHistory = resampleHistory.data();
    k.inHighPass = &inHp;
    k.inLowPass = &inLp;
    k.chans = chans;
    k.lines = lines;
    k.gain = feedbackGain.load(std::memory_order_relaxed);
    k.diffusion = diffusion.load(std::memory_order_relaxed);
    k.twoOverN = 2.0 / lines;
    k.divisor = static_cast<double>(lines / chans);
    k.lengthScale = lineLength / 1000.0;
    k.quantStep = std::ldexp(1.0, bits);
    k.quantDeadZone = 1.0 / (kQuantiserFactor * k.quantStep);
    k.quantInverse = 1.0 / k.quantStep;
    k.quantInverseExact = bits > -1000 && bits < 1000;
    k.base = base;
    k.depth = depth;

    KernelFor(activePath)(k, io, numFrames);

    inHighPass.x1 = inHp.x1, inHighPass.y1 = inHp.y1;
    inLowPass.x1 = inLp.x1, inLowPass.y1 = inLp.y1;
    for (int c = 0; c < chans; ++c)
        for (int t = 0; t < numFrames; ++t) io[c][t] = dcBlocker[c].Step(io[c][t]);
}

std::vector<double> Revezure::LineHistory(int line) const {
    std::vector<double> history(size_t(std::max(ringSize, 0)));
    for (int n = 0; n < ringSize; ++n) history[n] = lineRings[line * ringSize + ((writePos[line] + n) & (ringSize - 1))];
    return history;
}

}  // namespace TallmorDSPLib
