#pragma once
// The host's side of a plug-in editor on X11: a top-level window to parent the editor, the idle
// calls a host makes while it is open, and captures of what the window shows.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "vst2host/HostInstance.h"

struct _XDisplay;  // Xlib's display, kept out of this header

namespace vst2host {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // row by row, 3 bytes a pixel
    std::uint32_t At(int x, int y) const;  // 0xRRGGBB
};

// Writes an 8-bit RGB PNG; throws std::runtime_error when the file can't be written.
void WritePng(const std::string& path, const Image& image);

class EditorWindow {
public:
    // A mapped window of the given size on $DISPLAY; throws std::runtime_error without a display.
    EditorWindow(int width, int height, const std::string& title = "vst2host editor");
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    unsigned long Id() const { return mWindow; }
    void* Handle() const { return reinterpret_cast<void*>(mWindow); }  // what effEditOpen takes
    void ProcessEvents();
    void Clear();  // back to the window's own black, whatever an editor drew before
    void Resize(int width, int height);  // as a host's layout or its user does; captures follow
    // From now on, as hosts that take a change of size of the plug-in's window in theirs for a
    // request: the window takes that size plus the margins (Ardour 7 adds 6 pixels to the height).
    void FollowPluginWindow(int extraWidth, int extraHeight);
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    Image Capture();
    int ChildCount();  // windows the plug-in put inside ours

    // Runs the host's loop for the given time: X events, and effEditIdle every idleInterval (none
    // when the interval is zero).
    void Run(HostInstance& host, std::chrono::milliseconds duration,
             std::chrono::milliseconds idleInterval = std::chrono::milliseconds(20));

private:
    ::_XDisplay* mDisplay = nullptr;
    unsigned long mWindow = 0;
    int mWidth, mHeight;
    bool mFollow = false;
    int mExtraWidth = 0, mExtraHeight = 0;
};

}  // namespace vst2host
