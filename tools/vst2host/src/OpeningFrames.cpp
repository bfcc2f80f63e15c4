/*
 * Watches a plug-in editor open and records each distinct picture it shows until it settles or
 * time runs out. WatchOpening sends effEditOpen with the window's handle, then on a fixed capture
 * schedule grabs the window. It keeps a frame only when its pixels differ from the last kept one
 * and tags it with Classify and DominantColour, interleaving event pumping and effEditIdle.
 * Afterwards every frame equal to the final picture is relabelled Settled, and PrintOpening writes
 * the result line by line.
 */
#include "vst2host/OpeningFrames.h"

#include <cstdio>
#include <thread>
#include <unordered_map>

#include "vst2/EffectOpcodes.h"

namespace vst2host {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Nearly all: a text cursor or a one-pixel line does not make a page "drawn".
constexpr double kNearlyAll = 0.995;

milliseconds Since(Clock::time_point start) {
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

// Each of the three 8-bit components must be below 16.
bool NearBlack(std::uint32_t rgb) {
    return (rgb >> 16 & 0xff) < 16 && (rgb >> 8 & 0xff) < 16 && (rgb & 0xff) < 16;
}

}  // namespace

const char* ToString(FrameClass kind) {
    switch (kind) {
        case FrameClass::Black: return "black";
        case FrameClass::Background: return "background";
        case FrameClass::Partial: return "partial";
        case FrameClass::Settled: return "settled";
    }
    return "?";
}

Dominant DominantColour(const Image& image) {
    std::unordered_map<std::uint32_t, std::size_t> counts;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) ++counts[image.At(x, y)];
    Dominant d;
    std::size_t most = 0;
    // On a tie the first colour in the map's unspecified order wins.
    for (const auto& [colour, n] : counts)
        if (n > most) {
            most = n;
            d.colour = colour;
        }
    const std::size_t all = std::size_t(image.width) * std::size_t(image.height);
    d.share = all ? double(most) / double(all) : 0;
    return d;
}

// Black when at least 99.5% of pixels are near black; Background when one colour that is not near
// black covers 99.5%; otherwise Partial. An empty image ends up Partial, since its dominant share
// is zero.
FrameClass Classify(const Image& image) {
    std::size_t black = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) black += NearBlack(image.At(x, y));
    const double all = double(image.width) * double(image.height);
    if (all > 0 && double(black) / all >= kNearlyAll) return FrameClass::Black;
    const Dominant d = DominantColour(image);
    return d.share >= kNearlyAll && !NearBlack(d.colour) ? FrameClass::Background : FrameClass::Partial;
}

Opening WatchOpening(EditorWindow& window, HostInstance& host, const WatchTiming& timing) {
    Opening opening;
    const auto start = Clock::now();
    opening.opened = host.Dispatch(vst2::effEditOpen, 0, 0, window.Handle()) == 1;
    opening.openTook = Since(start);
    if (!opening.opened) return opening;

    const milliseconds idle = timing.idleInterval;
    const milliseconds capture = timing.captureInterval.count() > 0 ? timing.captureInterval : milliseconds(50);
    auto nextIdle = Clock::now();
    auto nextCapture = Clock::now();
    for (;;) {
        const auto now = Clock::now();
        if (now >= nextCapture) {
            const milliseconds at = Since(start);
            Image image = window.Capture();
            if (opening.frames.empty() || image.rgb != opening.frames.back().image.rgb) {
                const FrameClass kind = Classify(image);
                const std::uint32_t colour = DominantColour(image).colour;
                opening.frames.push_back({at, kind, colour, std::move(image)});
            }
            // Advancing by the interval instead of from now keeps captures on a fixed grid; after
            // a slow capture the next one is due at once.
            nextCapture += capture;
            if (at >= timing.duration) break;
            const WatchedFrame& last = opening.frames.back();
            // Stops early when a partial picture has stayed unchanged for the quiet period.
            if (timing.quiet.count() > 0 && last.kind == FrameClass::Partial && at - last.at >= timing.quiet) break;
        }
        window.ProcessEvents();
        if (idle.count() > 0 && Clock::now() >= nextIdle) {
            host.Dispatch(vst2::effEditIdle);
            nextIdle += idle;
        }
        // Sleeps until the nearer deadline so neither idle calls nor captures slip.
        const auto wake = idle.count() > 0 ? std::min(nextIdle, nextCapture) : nextCapture;
        std::this_thread::sleep_until(wake);
    }

    // Whatever equals the final picture is the settled one, wherever it shows.
    const Image& last = opening.frames.back().image;
    for (WatchedFrame& f : opening.frames)
        if (f.image.rgb == last.rgb) f.kind = FrameClass::Settled;
    // This is the time the final picture was last recorded as a change.
    opening.settledAt = opening.frames.back().at;
    return opening;
}

void PrintOpening(const Opening& opening, std::ostream& out) {
    char line[160];
    std::snprintf(line, sizeof line, "effEditOpen answered %d after %lld ms\n", opening.opened ? 1 : 0,
                  static_cast<long long>(opening.openTook.count()));
    out << line;
    for (const WatchedFrame& f : opening.frames) {
        std::snprintf(line, sizeof line, "frame %6lld ms  %-10s  #%06x\n", static_cast<long long>(f.at.count()),
                      ToString(f.kind), unsigned(f.colour));
        out << line;
    }
    if (opening.settledAt.count() >= 0)
        out << "settled after " << opening.settledAt.count() << " ms\n";
}

}  // namespace vst2host
