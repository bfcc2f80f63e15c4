// webkit-floor-editor WINDOW WIDTH HEIGHT: the smallest WebKitGTK editor, started by webkit-floor.so.
// A GTK 3 plug in the host's X11 window holding a web view with Brenvale-editor's settings (and its
// environment: no DMA-BUF renderer, no session-bus search) that shows a one-line page. Nothing
// else: no channel to the plug-in, no cover, no warm-up. Ends on SIGTERM.
#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <webkit2/webkit2.h>

namespace {

constexpr const char* kPage =
    "<!DOCTYPE html><html><body style=\"margin:0;background:#dde3ea;font:16px sans-serif\"><p>WebKitGTK</p></body></html>";

gboolean Quit(gpointer) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const Window parent = Window(std::strtoul(argv[1], nullptr, 10));
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    ::setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
    if (!g_getenv("DBUS_SESSION_BUS_ADDRESS")) ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/floor", 1);
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(&argc, &argv)) return 1;
    g_unix_signal_add(SIGTERM, Quit, nullptr);

    GtkWidget* plug = gtk_plug_new(parent);
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    gtk_widget_set_size_request(GTK_WIDGET(view), width, height);
    gtk_container_add(GTK_CONTAINER(plug), GTK_WIDGET(view));
    webkit_web_view_load_html(view, kPage, nullptr);
    gtk_widget_show_all(plug);
    // The host's window is no XEmbed socket, so nobody else maps the plug.
    GdkWindow* window = gtk_widget_get_window(plug);
    XMapWindow(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window));
    XFlush(GDK_WINDOW_XDISPLAY(window));
    gtk_main();

    // WebKit's processes end with the view: wait for them, so none outlives the measurement.
    gtk_widget_destroy(plug);
    g_object_unref(context);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        const pid_t r = ::waitpid(-1, nullptr, WNOHANG);
        if (r < 0 && errno == ECHILD) break;
        if (r == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}
