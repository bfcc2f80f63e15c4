// Renders a dry WAV file (or a generated plucked-chord sample) through the reverb engine alone,
// with the engine's wet output only:
//   engine-render OUT.wav [IN.wav] [reverb-ms] [density 0..1] [lines 4..16]
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "TallmorDSPLib/Revezure.h"

namespace {

// Builds three seconds of stereo. Plucks 0 and 2 go to the left channel and pluck 1 to the right,
// each lasting rate/3 samples from k times 0.3 s. At 44100 Hz, pluck 2 spans samples 26460 to
// 41159.
std::vector<std::vector<double>> GeneratedDry(int rate) {
    // Three decaying plucks, 0.3 s apart, then silence for the tail.
    const int n = rate * 3;
    std::vector<std::vector<double>> ch(2, std::vector<double>(n, 0.0));
    const double notes[] = {220.0, 277.18, 329.63};
    for (int k = 0; k < 3; ++k)
        for (int t = 0; t < rate / 3; ++t) {
            // The envelope exp(-12t/rate) falls to about e^-4, or 0.018, by the end of the pluck's
            // third of a second.
            const double v = 0.4 * std::sin(2 * M_PI * notes[k] * t / rate) * std::exp(-t * 12.0 / rate);
            ch[k % 2][k * rate * 3 / 10 + t] += v;
        }
    return ch;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.wav [IN.wav] [reverb-ms] [density] [lines]\n", argv[0]);
        return 2;
    }
    int rate = 44100;
    std::vector<std::vector<double>> ch;
    // A "-" here picks the generated sample while still letting the later arguments be given.
    if (argc > 2 && std::string(argv[2]) != "-") {
        SF_INFO info{};
        SNDFILE* in = sf_open(argv[2], SFM_READ, &info);
        if (!in) { std::fprintf(stderr, "cannot read %s\n", argv[2]); return 1; }
        std::vector<double> interleaved(size_t(info.frames) * info.channels);
        sf_readf_double(in, interleaved.data(), info.frames);
        sf_close(in);
        rate = info.samplerate;
        const int tail = rate * 3;
        // Three seconds of zeros follow the input for the tail. A mono file fills both channels
        // through min(c, channels-1), and channels past the second are dropped.
        ch.assign(2, std::vector<double>(size_t(info.frames) + tail, 0.0));
        for (sf_count_t t = 0; t < info.frames; ++t)
            for (int c = 0; c < 2; ++c) ch[c][t] = interleaved[t * info.channels + std::min(c, info.channels - 1)];
    } else {
        ch = GeneratedDry(rate);
    }
    auto engine = std::make_unique<TallmorDSPLib::Revezure>();
    // The defaults are 16 lines, 2000 ms and 0.5. Text that atoi or atof cannot parse gives 0.
    engine->SetNumDelays(argc > 5 ? std::atoi(argv[5]) : 16);
    engine->SetSampleRate(rate);
    engine->SetNumchans(2);
    engine->SetBlockSize(512);
    engine->SetReverbTime(argc > 3 ? std::atof(argv[3]) : 2000.0);
    engine->SetDiffusion(argc > 4 ? std::atof(argv[4]) : 0.5);
    engine->SetBitDepth(16);

    const int n = int(ch[0].size());
    // Processes in place in 512-frame blocks. At 132300 frames, 258 full blocks leave a final
    // block of 204.
    for (int pos = 0; pos < n; pos += 512) {
        double* io[2] = {ch[0].data() + pos, ch[1].data() + pos};
        engine->Process(io, std::min(512, n - pos));
    }
    SF_INFO outInfo{};
    outInfo.samplerate = rate;
    outInfo.channels = 2;
    outInfo.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* out = sf_open(argv[1], SFM_WRITE, &outInfo);
    if (!out) { std::fprintf(stderr, "cannot write %s\n", argv[1]); return 1; }
    std::vector<double> interleaved(size_t(n) * 2);
    for (int t = 0; t < n; ++t) {
        interleaved[2 * t] = ch[0][t];
        interleaved[2 * t + 1] = ch[1][t];
    }
    sf_writef_double(out, interleaved.data(), n);
    sf_close(out);
    std::printf("wrote %s: %d frames at %d Hz\n", argv[1], n, rate);
    return 0;
}
