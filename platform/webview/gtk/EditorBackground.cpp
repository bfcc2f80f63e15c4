#include "EditorBackground.h"

#include <cstdio>

#include <gdk/gdkx.h>

namespace webview {
namespace {

bool EndsWith(const char* text, const char* suffix) { return text && g_str_has_suffix(text, suffix); }

// What WebKitGTK reads as the desktop asking for dark pages.
bool DesktopPrefersDark() {
    gboolean preferDark = FALSE;
    gchar* theme = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &preferDark, "gtk-theme-name",
                 &theme, nullptr);
    const bool darkTheme = EndsWith(theme, "-dark") || EndsWith(theme, "-Dark") || EndsWith(theme, ":dark");
    g_free(theme);
    return preferDark || darkTheme || EndsWith(g_getenv("GTK_THEME"), ":dark");
}

}  // namespace

std::uint32_t ResolveBackground(const IWebView::Background& background) {
    switch (background.scheme) {
        case IWebView::Background::Scheme::Light: return background.light;
        case IWebView::Background::Scheme::Dark: return background.dark;
        case IWebView::Background::Scheme::System: break;
    }
    if (!DesktopPrefersDark()) return background.light;
    // Whichever of GTK's hints said so, the page's media query must say the same.
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
    return background.dark;
}

Window CoverHostWindow(Display* display, Window parent, std::uint32_t rgb) {
    constexpr unsigned kLargest = 32767;  // the server clips it to the host's window
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, parent, &attributes)) return 0;
    XColor colour{};
    colour.red = std::uint16_t((rgb >> 16 & 0xff) * 0x101);
    colour.green = std::uint16_t((rgb >> 8 & 0xff) * 0x101);
    colour.blue = std::uint16_t((rgb & 0xff) * 0x101);
    colour.flags = DoRed | DoGreen | DoBlue;
    unsigned long pixel = XAllocColor(display, attributes.colormap, &colour) ? colour.pixel : 0;
    if (attributes.depth == 32) pixel |= 0xff000000ul;  // a host window with alpha: opaque
    // Should this program end without closing (killed, crashed), the host's window shows the page's
    // background, not its own black, until the plug-in's next editor covers it.
    XSetWindowBackground(display, parent, pixel);
    // The X server fills the window with its background the moment it is mapped: no client has to draw.
    const Window cover =
        XCreateSimpleWindow(display, parent, 0, 0, kLargest, kLargest, 0, pixel, pixel);
    if (!cover) return 0;
    XMapWindow(display, cover);
    XSync(display, False);
    return cover;
}

void UseBackground(std::initializer_list<GtkWidget*> widgets, WebKitWebView* view, std::uint32_t rgb) {
    char css[64];
    std::snprintf(css, sizeof css, "* { background-color: #%06x; }", unsigned(rgb & 0xffffff));
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css, -1, nullptr);
    for (GtkWidget* widget : widgets)
        gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(provider),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
    const GdkRGBA colour{double(rgb >> 16 & 0xff) / 255.0, double(rgb >> 8 & 0xff) / 255.0,
                         double(rgb & 0xff) / 255.0, 1.0};
    webkit_web_view_set_background_color(view, &colour);
}

}  // namespace webview
