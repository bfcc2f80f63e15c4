#pragma once
// The editor process: a WebKitGTK web view inside the host's X11 window, driven by the plug-in over
// descriptor 3. Arguments: the parent window id, the width and the height. Returns the exit status.
namespace webview {
int RunEditorApp(int argc, char** argv);
}
