#pragma once
// What a person sees while an editor opens: effEditOpen on the host's window, idle calls as a host
// makes them, and captures of the window at a steady rate, of which every one that differs from the
// one before is kept with its time since effEditOpen was called.
#include <chrono>
#include <cstdint>
#include <ostream>
#include <vector>

#include "vst2host/EditorWindow.h"

namespace vst2host {

enum class FrameClass {
    Black,       // nearly every pixel black: nothing has painted the window
    Background,  // one colour other than black covers nearly all of it: a page before its content
    Partial,     // anything else that is not the final picture
    Settled,     // the picture the window shows at the end
};

const char* ToString(FrameClass kind);

// The most common colour of a frame (0xRRGGBB) and the share of pixels it covers.
struct Dominant {
    std::uint32_t colour = 0;
    double share = 0;
};
Dominant DominantColour(const Image& image);

// Black, Background or Partial, from the frame's pixels alone.
FrameClass Classify(const Image& image);

struct WatchedFrame {
    std::chrono::milliseconds at;  // since effEditOpen was called
    FrameClass kind;
    std::uint32_t colour;  // the most common colour
    Image image;
};

struct Opening {
    bool opened = false;                // effEditOpen answered 1
    std::chrono::milliseconds openTook{0};
    std::vector<WatchedFrame> frames;   // every change; the first is the capture right after effEditOpen
    std::chrono::milliseconds settledAt{-1};  // the last change: from then on the window showed the final picture
};

struct WatchTiming {
    std::chrono::milliseconds duration{5000};  // from effEditOpen at the longest
    std::chrono::milliseconds idleInterval{20};
    std::chrono::milliseconds captureInterval{50};
    // When above zero, the watch also ends once a picture that is neither black nor background has
    // stood unchanged this long.
    std::chrono::milliseconds quiet{0};
};

// Opens the editor in window, watches it as timing says and leaves it open.
Opening WatchOpening(EditorWindow& window, HostInstance& host, const WatchTiming& timing = {});

// One line per frame, then the time to the settled picture.
void PrintOpening(const Opening& opening, std::ostream& out);

}  // namespace vst2host
