#pragma once
// WebKit starts EGL in the editor process when it launches its web process, even though the page is
// drawn without the GPU; on a machine without one that loads Mesa's software driver and LLVM, a few
// hundred milliseconds. This does the loading on a thread of its own from the program's start,
// beside GTK's start and the web view's creation, and waits for it before the page's load.
#include <thread>

namespace webview {

class GraphicsWarmUp {
public:
    GraphicsWarmUp();
    ~GraphicsWarmUp() { Finish(); }
    GraphicsWarmUp(const GraphicsWarmUp&) = delete;
    GraphicsWarmUp& operator=(const GraphicsWarmUp&) = delete;
    // Waits until the loading is done (at once after the first call).
    void Finish();

private:
    std::thread mThread;
};

}  // namespace webview
