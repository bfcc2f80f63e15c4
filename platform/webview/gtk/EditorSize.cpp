#include "EditorSize.h"

#include <errno.h>

#include <algorithm>
#include <cstdlib>

namespace webview {
namespace {

bool ParseBound(const char* text, int& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno || *end || v < 0 || v > 16384) return false;
    out = int(v);
    return true;
}

int Hold(int value, int least, int greatest) {
    if (greatest > 0) value = std::min(value, greatest);
    return std::max(value, least);
}

}  // namespace

bool ParseSizeRange(const char* const* args, SizeRange& out) {
    SizeRange r;
    if (!ParseBound(args[0], r.minWidth) || !ParseBound(args[1], r.minHeight) || !ParseBound(args[2], r.maxWidth) ||
        !ParseBound(args[3], r.maxHeight))
        return false;
    if ((r.maxWidth && r.maxWidth < r.minWidth) || (r.maxHeight && r.maxHeight < r.minHeight)) return false;
    out = r;
    return true;
}

void HoldWithin(const SizeRange& range, int& width, int& height) {
    width = Hold(width, range.minWidth, range.maxWidth);
    height = Hold(height, range.minHeight, range.maxHeight);
}

bool WatchWindowSize(Display* display, Window window, int& width, int& height) {
    // Selecting first: a change between the two requests is then not missed.
    XSelectInput(display, window, StructureNotifyMask);
    Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, window, &root, &x, &y, &w, &h, &border, &depth)) return false;
    width = int(w);
    height = int(h);
    return true;
}

}  // namespace webview
