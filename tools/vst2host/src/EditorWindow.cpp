/*
 * Hosts a plug-in editor in an X11 top-level window, captures its pixels and saves them as PNG
 * without an image library. EditorWindow owns the display connection and the window; once
 * FollowPluginWindow is on, ProcessEvents resizes it to follow the plug-in's child window, and Run
 * pumps events and editor idle calls for a set time. Capture reads the window at its last known
 * size into an Image, whose packed RGB rows WritePng wraps in the chunks a PNG needs.
 */
#include "vst2host/EditorWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "vst2/EffectOpcodes.h"

namespace vst2host {
namespace {

// PNG stores lengths, sizes and CRCs big-endian, most significant byte first.
void PutBig32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xff));
}

// A chunk is its data length, its four-letter type and data, then a CRC computed over type and
// data together.
void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBig32(out, std::uint32_t(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    PutBig32(out, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// Installed process-wide, so X protocol errors from any window are dropped instead of ending the
// program.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

std::uint32_t Image::At(int x, int y) const {
    // Rows are packed three bytes per pixel with no padding; in a 4-wide image pixel (2, 1) starts
    // at byte (4 + 2) * 3 = 18.
    const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
    return std::uint32_t(rgb[i]) << 16 | std::uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
}

void WritePng(const std::string& path, const Image& image) {
    std::string raw;
    for (int y = 0; y < image.height; ++y) {
        raw.push_back('\0');  // no filter
        raw.append(reinterpret_cast<const char*>(image.rgb.data()) + std::size_t(y) * std::size_t(image.width) * 3,
                   std::size_t(image.width) * 3);
    }
    // compress writes a zlib stream, the form IDAT needs; compressBound sizes the buffer for the
    // worst case and the real size trims it afterwards.
    uLongf size = compressBound(uLong(raw.size()));
    std::string packed(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                 uLong(raw.size())) != Z_OK)
        throw std::runtime_error("cannot compress the image");
    packed.resize(size);
    std::string header;
    PutBig32(header, std::uint32_t(image.width));
    PutBig32(header, std::uint32_t(image.height));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    std::string png("\x89PNG\r\n\x1a\n", 8);
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    if (std::fclose(f) != 0 || !ok) throw std::runtime_error("cannot write " + path);
}

EditorWindow::EditorWindow(int width, int height, const std::string& title) : mWidth(width), mHeight(height) {
    mDisplay = XOpenDisplay(nullptr);
    if (!mDisplay) throw std::runtime_error("cannot open the X display (is DISPLAY set?)");
    // The plug-in's windows come and go inside ours; a late request on one of them is no fault.
    XSetErrorHandler(IgnoreErrors);
    const int screen = DefaultScreen(mDisplay);
    mWindow = XCreateSimpleWindow(mDisplay, RootWindow(mDisplay, screen), 0, 0, unsigned(width), unsigned(height),
                                  0, 0, BlackPixel(mDisplay, screen));
    XStoreName(mDisplay, mWindow, title.c_str());
    // Only structure changes of the window itself are wanted until FollowPluginWindow adds those
    // of its children.
    XSelectInput(mDisplay, mWindow, StructureNotifyMask);
    XMapWindow(mDisplay, mWindow);
    XSync(mDisplay, False);
}

EditorWindow::~EditorWindow() {
    XDestroyWindow(mDisplay, mWindow);
    XCloseDisplay(mDisplay);
}

void EditorWindow::ProcessEvents() {
    while (XPending(mDisplay)) {
        XEvent event;
        XNextEvent(mDisplay, &event);
        const XConfigureEvent& c = event.xconfigure;
        // With SubstructureNotifyMask a child's ConfigureNotify arrives with event set to our
        // window and window to the child; ours then takes the child's size plus the extra margins.
        if (mFollow && event.type == ConfigureNotify && c.event == mWindow && c.window != mWindow) {
            // Within the screen: a runaway shows as a window that keeps changing, not as a failed capture.
            const Screen* screen = DefaultScreenOfDisplay(mDisplay);
            Resize(std::min(c.width + mExtraWidth, screen->width), std::min(c.height + mExtraHeight, screen->height));
        }
    }
}

void EditorWindow::FollowPluginWindow(int extraWidth, int extraHeight) {
    mFollow = true;
    mExtraWidth = extraWidth;
    mExtraHeight = extraHeight;
    XSelectInput(mDisplay, mWindow, StructureNotifyMask | SubstructureNotifyMask);
}

void EditorWindow::Clear() {
    // An editor may have given the window its own background colour.
    XSetWindowBackground(mDisplay, mWindow, BlackPixel(mDisplay, DefaultScreen(mDisplay)));
    XClearWindow(mDisplay, mWindow);
    XSync(mDisplay, False);
}

void EditorWindow::Resize(int width, int height) {
    XResizeWindow(mDisplay, mWindow, unsigned(width), unsigned(height));
    XSync(mDisplay, False);
    // The stored size is what Capture reads, so it has to match the real window.
    mWidth = width;
    mHeight = height;
}

Image EditorWindow::Capture() {
    XSync(mDisplay, False);
    Image image;
    XImage* x = XGetImage(mDisplay, mWindow, 0, 0, unsigned(mWidth), unsigned(mHeight), AllPlanes, ZPixmap);
    if (!x) throw std::runtime_error("cannot read the window's pixels");
    image.width = mWidth;
    image.height = mHeight;
    image.rgb.reserve(std::size_t(mWidth) * std::size_t(mHeight) * 3);
    for (int y = 0; y < mHeight; ++y)
        for (int px = 0; px < mWidth; ++px) {
            const unsigned long p = XGetPixel(x, px, y);
            image.rgb.push_back(std::uint8_t((p & x->red_mask) >> 16));
            image.rgb.push_back(std::uint8_t((p & x->green_mask) >> 8));
            image.rgb.push_back(std::uint8_t(p & x->blue_mask));
        }
    XDestroyImage(x);
    return image;
}

int EditorWindow::ChildCount() {
    XSync(mDisplay, False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    // Counts direct children only; a failed query gives zero.
    if (!XQueryTree(mDisplay, mWindow, &root, &parent, &children, &n)) return 0;
    if (children) XFree(children);
    return int(n);
}

void EditorWindow::Run(HostInstance& host, std::chrono::milliseconds duration, std::chrono::milliseconds idleInterval) {
    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + duration;
    // With no idle interval the editor gets no effEditIdle, but events are still pumped every 20
    // ms.
    const auto step = idleInterval.count() > 0 ? idleInterval : std::chrono::milliseconds(20);
    // At least one pass runs even for a zero duration, and the last ProcessEvents drains what
    // arrived during the final sleep.
    do {
        ProcessEvents();
        if (idleInterval.count() > 0) host.Dispatch(vst2::effEditIdle);
        std::this_thread::sleep_for(step);
    } while (clock::now() < end);
    ProcessEvents();
}

}  // namespace vst2host
