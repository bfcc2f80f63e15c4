/*
 * Clamps a size to the page's range, and starts watching the host's window for size changes before
 * reading its current size.
 */
#include "EditorSize.h"

#include <algorithm>

namespace webview {
namespace {

// A greatest of 0 or less means no upper bound; the least is applied last, so it wins when it
// exceeds the greatest: Hold(900, 400, 800) gives 800, Hold(300, 400, 0) gives 400.
int Hold(int value, int least, int greatest) {
    if (greatest > 0) value = std::min(value, greatest);
    return std::max(value, least);
}

}  // namespace

void HoldWithin(const IWebView::SizeRange& range, int& width, int& height) {
    width = Hold(width, range.minWidth, range.maxWidth);
    height = Hold(height, range.minHeight, range.maxHeight);
}

bool WatchWindowSize(Display* display, Window window, int& width, int& height) {
    // Selecting first: a change between the two requests is then not missed.
    XSelectInput(display, window, StructureNotifyMask);
    Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    // On failure width and height keep the values the caller passed in.
    if (!XGetGeometry(display, window, &root, &x, &y, &w, &h, &border, &depth)) return false;
    width = int(w);
    height = int(h);
    return true;
}

}  // namespace webview
