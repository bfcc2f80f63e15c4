/*
 * Measures an OverSampler's steady-state behaviour with coherent sine tones. Run pushes a
 * host-rate signal through a new OverSampler in 512-frame blocks with a caller-supplied function.
 * RunTone's function copies its input to its output and records the up-sampled samples.
 * RunUpRateTone's function ignores its input and writes its own up-rate sine. Measure sweeps
 * tones, reads single DFT bins with Bin, and reduces them to image rejection, alias rejection,
 * passband deviation and group delay. Every run drops a settle span before analysis.
 */
#include "ToneMeasure.h"

#include <algorithm>
#include <cmath>

namespace tonemeasure {

namespace {
constexpr double kTwoPi = 6.28318530717958647692;
// Both the block size given to Reset and the largest frame count per ProcessBlock call; Run's last
// block may be shorter.
constexpr int kBlock = 512;

// A unit sine at bin cycles per period samples, exact for any sample index.
double Sine(long bin, long period, long index) {
    // Reducing bin * index modulo period keeps the phase within one cycle, so large indices lose
    // no precision; e.g. bin 7, period 10, index 3 gives 21 % 10 = 1, a phase of 2π/10.
    return std::sin(kTwoPi * double((bin * index) % period) / double(period));
}

// The floor of 1e-300 turns a zero magnitude into a finite -6000 dB instead of log10(0).
double Db(double x) { return 20.0 * std::log10(std::max(x, 1e-300)); }
}  // namespace

// Direct DFT of one bin over the whole vector, using the same modulo phase reduction. A unit sine
// with exactly `bin` cycles in x sums to magnitude n/2, which the 2/n scale turns into 1.
std::complex<double> Bin(const std::vector<double>& x, long bin) {
    const long n = long(x.size());
    std::complex<double> sum = 0.0;
    for (long i = 0; i < n; ++i) sum += x[i] * std::polar(1.0, -kTwoPi * double((bin * i) % n) / n);
    return sum * (2.0 / double(n));
}

namespace {
// Feeds `input` through an OverSampler in 512-frame blocks with the given function; returns the
// host-rate output.
std::vector<double> Run(int factor, const std::vector<double>& input,
                        const OverSampler::BlockProcessFunc& func) {
    OverSampler os(factor, true, 1, 1);
    os.Reset(kBlock);
    // `in` is a writable copy because ProcessBlock takes non-const pointers. `out` has the input's
    // length, so output frame t lines up with input frame t.
    std::vector<double> in(input), out(input.size(), 0.0);
    for (std::size_t pos = 0; pos < in.size(); pos += kBlock) {
        // For example, 4096 + 4410 = 8506 frames give 16 full blocks and a last one of 314.
        const int n = int(std::min<std::size_t>(kBlock, in.size() - pos));
        double* ip = in.data() + pos;
        double* op = out.data() + pos;
        os.ProcessBlock(&ip, &op, n, 1, 1, func);
    }
    return out;
}
}  // namespace

ThroughResult RunTone(int factor, long bin, long window, long settle) {
    // rate is 2^factor up-rate samples per host frame.
    const long rate = 1L << factor;
    std::vector<double> input(settle + window);
    // The period is window rather than the input length, so any window-long slice holds exactly
    // `bin` whole cycles, wherever settle puts its start.
    for (long t = 0; t < long(input.size()); ++t) input[t] = Sine(bin, window, t);

    ThroughResult r;
    long upIndex = 0;
    // upIndex is captured by reference and counts across calls. Only samples from settle * rate
    // onward are kept: with factor 2 and settle 4096, the first 16384 are skipped.
    auto pass = [&](double** in, double** out, int n) {
        for (int s = 0; s < n; ++s, ++upIndex) {
            out[0][s] = in[0][s];
            if (upIndex >= settle * rate) r.upsampled.push_back(in[0][s]);
        }
    };
    const std::vector<double> out = Run(factor, input, pass);
    // Input and output are trimmed to the same last `window` frames as the up-sampled record.
    r.input.assign(input.begin() + settle, input.end());
    r.output.assign(out.begin() + settle, out.end());
    return r;
}

std::vector<double> RunUpRateTone(int factor, long upBin, long window, long settle) {
    const long rate = 1L << factor;
    long upIndex = 0;
    auto tone = [&](double**, double** out, int n) {
        // The sine has upBin cycles per window * rate up-rate samples. Whatever reaches the output
        // is therefore what down-sampling lets through of that tone.
        for (int s = 0; s < n; ++s, ++upIndex) out[0][s] = Sine(upBin, window * rate, upIndex);
    };
    const std::vector<double> out = Run(factor, std::vector<double>(settle + window, 0.0), tone);
    return std::vector<double>(out.begin() + settle, out.end());
}

Figures Measure(int factor) {
    const long rate = 1L << factor;
    const long window = 4410;        // 10 Hz bins at 44.1 kHz
    const long settle = 4096;
    const long edge = 2000;          // 20 kHz
    Figures f{};

    double worstImage = -400.0, worstDeviation = 0.0;
    // The bins run 2, 9, …, 100 in steps of 7, then 197, 294, … in steps of 97, up to 1943. The
    // next step would pass 2000, so the exact edge gets its own run below.
    for (long bin = 2; bin <= edge; bin += (bin < 100 ? 7 : 97)) {
        const long k = std::min(bin, edge);
        const ThroughResult r = RunTone(factor, k, window, settle);
        // A unit input reads magnitude 1, so the deviation is the bin's level in dB; e.g. 0.99
        // gives about 0.087 dB.
        worstDeviation = std::max(worstDeviation, std::abs(Db(std::abs(Bin(r.output, k)))));
        const double tone = std::abs(Bin(r.upsampled, k));
        for (long m = 1; m < rate; ++m) {
            // Up-sampling by rate puts images of bin k at m * window ± k among window * rate
            // up-rate bins; with rate 2, window 4410 and k 1000 these are 3410 and 5410.
            for (long image : {m * window - k, m * window + k}) {
                // Only bins below the up-rate Nyquist are read. The rest mirror bins already read;
                // with rate 2, 5410 mirrors 3410.
                if (image * 2 >= window * rate) continue;
                worstImage = std::max(worstImage, Db(std::abs(Bin(r.upsampled, image)) / tone));
            }
        }
    }
    // The exact passband edge as well.
    {
        const ThroughResult r = RunTone(factor, edge, window, settle);
        worstDeviation = std::max(worstDeviation, std::abs(Db(std::abs(Bin(r.output, edge)))));
    }
    // Negated so that rejection reads as a positive number of dB below the tone.
    f.imageRejectionDb = -worstImage;
    f.passbandDeviationDb = worstDeviation;

    // Up-rate tones above the host Nyquist whose alias lands on 0..20 kHz.
    double worstAlias = -400.0;
    for (long centre = window; centre * 2 <= window * rate; centre += window) {
        for (long upBin = centre - edge; upBin <= centre + edge; upBin += 61) {
            // Only tones strictly between the host Nyquist and the up-rate Nyquist are kept; with
            // rate 2 that is bins 2206 to 4409.
            if (upBin * 2 <= window || upBin * 2 >= window * rate) continue;
            // Decimation folds upBin to upBin % window, reflected into 0..window/2; e.g. 3000 with
            // window 4410 lands on 3000, reflected to 1410.
            long fold = upBin % window;
            if (fold * 2 > window) fold = window - fold;
            if (fold < 2) continue;
            const std::vector<double> out = RunUpRateTone(factor, upBin, window, settle);
            // The level is absolute, because the up-rate tone has unit amplitude.
            worstAlias = std::max(worstAlias, Db(std::abs(Bin(out, fold))));
        }
    }
    f.aliasRejectionDb = -worstAlias;

    // Group delay from the phase slope between 999 Hz and 1001 Hz.
    {
        // A 44100-frame window gives 1 Hz bins at the host rate, so bins 999 and 1001 are 2 Hz
        // apart.
        const long w = 44100;
        const ThroughResult lo = RunTone(factor, 999, w, settle);
        const ThroughResult hi = RunTone(factor, 1001, w, settle);
        // Output over input gives the transfer at that bin, which cancels the tone's starting
        // phase.
        const std::complex<double> hLo = Bin(lo.output, 999) / Bin(lo.input, 999);
        const std::complex<double> hHi = Bin(hi.output, 1001) / Bin(hi.input, 1001);
        // Group delay is -Δφ/Δω, with Δω = 2π·2/w radians per sample. arg wraps Δφ into (-π, π],
        // so the delay read is bounded by w/4 = 11025 samples.
        f.groupDelay1k = -std::arg(hHi / hLo) / (kTwoPi * 2.0 / double(w));
    }
    return f;
}

}  // namespace tonemeasure
