#pragma once
// The editor process: a WebKitGTK web view inside the host's X11 window, driven by the plug-in over
// descriptor 3. Arguments: the parent window id, the width and the height, then optionally the page's
// background in the light and the dark scheme (RRGGBB each) and the scheme: light, dark or system.
// Returns the exit status.
namespace webview {
int RunEditorApp(int argc, char** argv);
}
