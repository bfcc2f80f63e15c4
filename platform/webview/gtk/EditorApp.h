#pragma once
// The editor process: a WebKitGTK web view inside the host's X11 window, driven by the plug-in over
// descriptor 3, with the command line the plug-in writes (webview/EditorCommandLine.h). The editor
// fills the host's window and follows its size. Returns the exit status.
namespace webview {
int RunEditorApp(int argc, char** argv);
}
