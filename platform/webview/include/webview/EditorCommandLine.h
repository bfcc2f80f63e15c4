#pragma once
// The editor program's command line, in one place for both sides: the plug-in writes it
// (LinuxWebView) and the editor program reads it (EditorApp). After the program's name: the host's
// window id, the width and the height to start at (for a host window whose size can't be read), the
// page's background in the light and the dark scheme (RRGGBB each), the scheme the page starts in
// (light, dark or system), then the least and the greatest width and height the page lays out at.
#include <string>
#include <vector>

#include "IWebView.h"

namespace webview {

struct EditorCommandLine {
    unsigned long parent = 0;
    int width = 0, height = 0;
    IWebView::Background background;
    IWebView::SizeRange range;
};

// The arguments after the program's name.
std::vector<std::string> FormatEditorCommandLine(const EditorCommandLine& line);

// The arguments after the program's name; false for anything FormatEditorCommandLine doesn't write.
bool ParseEditorCommandLine(int count, const char* const* args, EditorCommandLine& line);

extern const char* const kEditorCommandLineUsage;

}  // namespace webview
