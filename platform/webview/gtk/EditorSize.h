#pragma once
// The size the editor shows its page at: that of the host's window, held within the sizes the page
// lays out at. Beyond them the cover, which always fills the host's window, shows the page's
// background.
#include <X11/Xlib.h>

#include "IWebView.h"

namespace webview {

// Width and height held within the range.
void HoldWithin(const IWebView::SizeRange& range, int& width, int& height);

// Asks the X server for window's size changes (and its destruction), then reads its size: a change
// from now on comes as a ConfigureNotify. False when the window can't be read; the caller traps the
// X errors of a window that is gone.
bool WatchWindowSize(Display* display, Window window, int& width, int& height);

}  // namespace webview
