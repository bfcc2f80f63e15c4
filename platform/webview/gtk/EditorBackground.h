#pragma once
// What the editor shows before its page has drawn itself: the page's own background colour, in the
// colour scheme the page will take, from the moment the editor is in the host's window. A window of
// ours in that colour covers the host's window before GTK and WebKit have drawn anything; GTK's
// window and the web view use the same colour for their first pictures.
#include <cstdint>
#include <initializer_list>

#include <X11/Xlib.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "IWebView.h"

namespace webview {

// The colour to show (GTK must be initialised). The system scheme is decided as WebKitGTK decides
// the page's prefers-color-scheme, from GTK's settings, and WebKit is told the same answer.
std::uint32_t ResolveBackground(const IWebView::Background& background);

// An X window of that colour covering the host's window at any size it takes, mapped and on screen
// when this returns; 0 when it can't be made. It is as large as X windows get and never changes:
// hosts take a change of size of the plug-in's window in theirs for the plug-in asking for that
// size (Ardour 7 answers with its window 6 pixels taller, which the cover would follow, and so on).
// The host's window takes the same colour as its own background, which outlives this program.
Window CoverHostWindow(Display* display, Window parent, std::uint32_t rgb);

// GTK's widgets around the web view, and the web view until the page has drawn, draw that colour.
void UseBackground(std::initializer_list<GtkWidget*> widgets, WebKitWebView* view, std::uint32_t rgb);

}  // namespace webview
