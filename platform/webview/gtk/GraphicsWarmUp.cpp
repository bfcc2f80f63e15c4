#include "GraphicsWarmUp.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace webview {
namespace {

// A display of its own, without X (no X call leaves the main thread): its driver is the one WebKit's
// display loads later. It stays initialised, so that the driver stays loaded.
void LoadDriver() {
    auto getDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getDisplay) return;
    EGLDisplay display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display != EGL_NO_DISPLAY) eglInitialize(display, nullptr, nullptr);
}

}  // namespace

GraphicsWarmUp::GraphicsWarmUp() {
    try {
        mThread = std::thread(LoadDriver);
    } catch (...) {
        // No thread: WebKit loads the driver itself, as ever.
    }
}

void GraphicsWarmUp::Finish() {
    if (mThread.joinable()) mThread.join();
}

}  // namespace webview
