/*
 * Turns rendered audio into level figures in dB and compares two clips by them. Measure builds on
 * the shared Db conversion and on PeakDb, and Similar checks layout first and then each level from
 * Measure against the tolerance.
 */
#include "vst2host/Analysis.h"

#include <algorithm>
#include <cmath>

namespace vst2host {
namespace {

// Zero or negative amplitude maps to -300 dB instead of negative infinity, so results stay finite
// for comparing and printing.
double Db(double amplitude) { return amplitude > 0 ? 20.0 * std::log10(amplitude) : -300.0; }

}  // namespace

// Peak over frames [from, to) of every channel, clipped to each channel's length; an empty range
// gives -300 dB.
double PeakDb(const AudioData& audio, size_t from, size_t to) {
    double peak = 0.0;
    for (const auto& channel : audio.channels)
        for (size_t f = from; f < to && f < channel.size(); ++f)
            peak = std::max(peak, double(std::fabs(channel[f])));
    return Db(peak);
}

Levels Measure(const AudioData& audio) {
    Levels levels;
    double sum = 0.0, peak = 0.0;
    size_t count = 0;
    for (const auto& channel : audio.channels)
        for (float v : channel) {
            sum += double(v) * v;
            peak = std::max(peak, double(std::fabs(v)));
            ++count;
        }
    if (count == 0) return levels;
    levels.rmsDb = Db(std::sqrt(sum / count));
    levels.peakDb = Db(peak);
    // Tail end is the last frame where any channel rises above the peak less 60 dB; with peak 0.5
    // the floor is 0.0005. Silence leaves it at zero.
    const double floor = peak * std::pow(10.0, -60.0 / 20.0);
    // Each channel is scanned from its end only down to the best frame found so far.
    size_t last = 0;
    for (const auto& channel : audio.channels)
        for (size_t f = channel.size(); f > last; --f)
            if (std::fabs(channel[f - 1]) > floor && peak > 0) {
                last = f;
                break;
            }
    levels.tailEndSeconds = last / audio.sampleRate;
    const size_t frames = audio.Frames(), window = static_cast<size_t>(kEndSeconds * audio.sampleRate);
    levels.endPeakDb = PeakDb(audio, frames - std::min(frames, window), frames);
    return levels;
}

void PrintLevels(const Levels& levels, std::ostream& out) {
    out << "rmsDb " << levels.rmsDb << "\npeakDb " << levels.peakDb << "\ntailEndSeconds "
        << levels.tailEndSeconds << "\nendPeakDb " << levels.endPeakDb << "\n";
}

// Layout mismatches return at once; otherwise every level difference beyond tolerance is written
// to why before returning false.
bool Similar(const AudioData& a, const AudioData& b, const Tolerance& tolerance, std::ostream& why) {
    if (a.channels.size() != b.channels.size()) {
        why << "channel counts differ: " << a.channels.size() << " vs " << b.channels.size() << "\n";
        return false;
    }
    if (a.sampleRate != b.sampleRate || a.Frames() != b.Frames()) {
        why << "rates or lengths differ\n";
        return false;
    }
    const Levels la = Measure(a), lb = Measure(b);
    bool ok = true;
    if (std::fabs(la.rmsDb - lb.rmsDb) > tolerance.levelDb) {
        why << "rms " << la.rmsDb << " vs " << lb.rmsDb << " dB\n";
        ok = false;
    }
    if (std::fabs(la.peakDb - lb.peakDb) > tolerance.levelDb) {
        why << "peak " << la.peakDb << " vs " << lb.peakDb << " dB\n";
        ok = false;
    }
    if (std::fabs(la.tailEndSeconds - lb.tailEndSeconds) > tolerance.tailSeconds) {
        why << "tail end " << la.tailEndSeconds << " vs " << lb.tailEndSeconds << " s\n";
        ok = false;
    }
    return ok;
}

}  // namespace vst2host
