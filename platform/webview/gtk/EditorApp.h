#pragma once
// The editor process: a WebKitGTK web view inside the host's X11 window, driven by the plug-in over
// descriptor 3. Arguments: the parent window id, the width and the height (for a parent whose size
// can't be read), then optionally the page's background in the light and the dark scheme (RRGGBB
// each) and the scheme: light, dark or system, then optionally the least and the greatest width and
// height the page lays out at. The editor fills the host's window and follows its size. Returns the
// exit status.
namespace webview {
int RunEditorApp(int argc, char** argv);
}
