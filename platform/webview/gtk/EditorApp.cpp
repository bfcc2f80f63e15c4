#include "EditorApp.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <X11/Xlib.h>
#include <glib-unix.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <webkit2/webkit2.h>

#include "EditorBackground.h"
#include "EditorEnvironment.h"
#include "EditorSize.h"
#include "GraphicsWarmUp.h"
#include "webview/EditorChannel.h"
#include "webview/EditorCommandLine.h"
#include "webview/StartupTrace.h"

namespace webview {
namespace {

constexpr int kChannelFd = 3;

// Scripts the page finds in place before its own: the send function, no context menu, and (once
// the document exists) a fixed viewport.
constexpr const char* kSendScript =
    "function IPlugSendMsg(m) { window.webkit.messageHandlers.callback.postMessage(m); }";
constexpr const char* kNoContextMenuScript =
    "document.addEventListener('contextmenu', function (e) { e.preventDefault(); });";
constexpr const char* kViewportScript =
    "(function () { var m = document.createElement('meta'); m.name = 'viewport';"
    " m.content = 'width=device-width, initial-scale=1.0, maximum-scale=1.0, user-scalable=no, shrink-to-fit=YES';"
    " (document.head || document.documentElement).appendChild(m); })();";

// With the opening traced: the page's own steps, up to the first frame drawn after each change of
// the root element's classes (where a page's opening script shows that it has revealed itself).
constexpr const char* kTraceScript =
    "(function () { const t = function (s) { window.webkit.messageHandlers.trace.postMessage(s); };"
    " t('document start');"
    " document.addEventListener('DOMContentLoaded', function () { t('content loaded'); });"
    " document.fonts.ready.then(function () { t('fonts ready'); });"
    " new MutationObserver(function () {"
    "   const step = 'root class \"' + document.documentElement.className + '\"'; t(step);"
    "   requestAnimationFrame(function () { requestAnimationFrame(function () { t('frame after ' + step); }); });"
    " }).observe(document.documentElement, {attributes: true, attributeFilter: ['class']}); })();";

struct App {
    int fd = -1;
    Display* display = nullptr;
    Window parent = 0;  // the host's window, whose size the editor follows
    Window cover = 0;   // ours, covering the host's window; the plug sits in it
    IWebView::SizeRange range;  // the sizes the page lays out at
    GtkWidget* plug = nullptr;
    GtkWidget* holder = nullptr;  // between the plug and the view, see SizeView
    WebKitWebView* view = nullptr;
    WebKitWebContext* context = nullptr;
    FrameReader in;
    std::string out;
    guint outWatch = 0;
    bool loadFailed = false;
    bool evaluated = false;
    bool quitting = false;
};

// X calls on our cover window, which the host may destroy (with its own window) at any time.
template <typename F>
void OnCover(App& app, F call) {
    if (!app.cover) return;
    GdkDisplay* display = gdk_display_get_default();
    gdk_x11_display_error_trap_push(display);
    call(app.display, app.cover);
    XFlush(app.display);
    gdk_x11_display_error_trap_pop_ignored(display);
}

void Quit(App& app) {
    if (app.quitting) return;
    app.quitting = true;
    // Leave the host's window at once.
    if (app.plug) gtk_widget_hide(app.plug);
    OnCover(app, [](Display* d, Window w) { XUnmapWindow(d, w); });
    if (gtk_main_level() > 0) gtk_main_quit();
}

gboolean OnWritable(gint, GIOCondition, gpointer data);

void Flush(App& app) {
    while (!app.out.empty()) {
        const ssize_t n = ::send(app.fd, app.out.data(), app.out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            app.out.erase(0, std::size_t(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!app.outWatch) app.outWatch = g_unix_fd_add(app.fd, G_IO_OUT, OnWritable, &app);
            return;
        } else {
            return Quit(app);  // the plug-in has gone
        }
    }
}

gboolean OnWritable(gint, GIOCondition, gpointer data) {
    App& app = *static_cast<App*>(data);
    app.outWatch = 0;
    Flush(app);
    return G_SOURCE_REMOVE;
}

void Send(App& app, FrameKind kind, std::string_view payload) {
    if (app.quitting) return;
    AppendFrame(app.out, kind, payload);
    Flush(app);
}

// The page at that size, held within the sizes it lays out at. The web view's natural size is its
// page's laid-out size: straight in the plug, it held the plug at the old size whenever the page
// shrank. The holder, a GtkLayout, asks for no size of its own and gives the view exactly its
// requested size, so the plug takes the size it is given.
void SizeView(App& app, int w, int h) {
    if (!app.plug) return;
    HoldWithin(app.range, w, h);
    gtk_widget_set_size_request(GTK_WIDGET(app.view), w, h);
    gtk_widget_set_size_request(app.holder, w, h);
    gtk_window_resize(GTK_WINDOW(app.plug), w, h);
}

void Resize(App& app, const std::string& bounds) {
    int x = 0, y = 0, w = 0, h = 0;
    if (std::sscanf(bounds.c_str(), "%d %d %d %d", &x, &y, &w, &h) != 4 || w <= 0 || h <= 0) return;
    SizeView(app, w, h);
}

// Sees every X event before GDK, also those of the host's window, which GDK knows nothing of: the
// page follows the window's size (the cover already fills it, whatever its size).
GdkFilterReturn OnXEvent(GdkXEvent* xevent, GdkEvent*, gpointer data) {
    App& app = *static_cast<App*>(data);
    const XEvent& event = *static_cast<const XEvent*>(xevent);
    if (event.type == ConfigureNotify && event.xconfigure.window == app.parent && !app.quitting)
        SizeView(app, event.xconfigure.width, event.xconfigure.height);
    return GDK_FILTER_CONTINUE;
}

void Handle(App& app, FrameKind kind, const std::string& payload) {
    switch (kind) {
        case FrameKind::LoadHtml:
            TraceStep("editor", "document received");
            app.loadFailed = false;
            webkit_web_view_load_html(app.view, payload.c_str(), nullptr);
            break;
        case FrameKind::Evaluate:
            if (!app.evaluated) TraceStep("editor", "first script received");
            app.evaluated = true;
            webkit_web_view_evaluate_javascript(app.view, payload.data(), gssize(payload.size()), nullptr, nullptr,
                                                nullptr, nullptr, nullptr);
            break;
        case FrameKind::Bounds:
            Resize(app, payload);
            break;
        default:
            break;
    }
}

gboolean OnReadable(gint, GIOCondition, gpointer data) {
    App& app = *static_cast<App*>(data);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(app.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            app.in.Feed(buffer, std::size_t(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            Quit(app);  // end of file: the editor was closed
            return G_SOURCE_REMOVE;
        }
    }
    FrameKind kind;
    std::string payload;
    while (!app.quitting && app.in.Next(kind, payload)) Handle(app, kind, payload);
    if (app.in.Broken()) {
        Quit(app);
        return G_SOURCE_REMOVE;
    }
    return app.quitting ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    App& app = *static_cast<App*>(data);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    char* json = jsc_value_to_json(value, 0);
    if (json) {
        Send(app, FrameKind::Message, json);
        g_free(json);
    }
}

void OnTraceMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
    char* step = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
    TraceStep("page", step);
    g_free(step);
}

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    App& app = *static_cast<App*>(data);
    static const char* const kEvents[] = {"load started", "load redirected", "load committed", "load finished"};
    if (unsigned(event) < 4) TraceStep("editor", kEvents[event]);
    if (event == WEBKIT_LOAD_FINISHED && !app.loadFailed) Send(app, FrameKind::Loaded, {});
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer data) {
    static_cast<App*>(data)->loadFailed = true;
    return FALSE;
}

// Only the plug-in's own document is shown: links and scripts don't take the view elsewhere.
gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        const char* uri = webkit_uri_request_get_uri(request);
        const bool own = uri && (g_str_has_prefix(uri, "about:") || g_str_has_prefix(uri, "data:"));
        if (!own && webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_OTHER) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
    }
    return FALSE;
}

// Clicking into the editor does not move the X input focus to it by itself; without this the
// page's text fields would get no keys.
gboolean OnButtonPress(GtkWidget* widget, GdkEventButton*, gpointer) {
    GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(widget));
    if (window) {
        Display* dpy = GDK_WINDOW_XDISPLAY(window);
        gdk_x11_display_error_trap_push(gdk_window_get_display(window));
        XSetInputFocus(dpy, GDK_WINDOW_XID(window), RevertToParent, CurrentTime);
        gdk_x11_display_error_trap_pop_ignored(gdk_window_get_display(window));
    }
    return FALSE;
}

void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
    Quit(*static_cast<App*>(data));  // a blank editor helps no one: the plug-in sees it gone
}

void OnPlugDestroyed(GtkWidget*, gpointer data) {
    App& app = *static_cast<App*>(data);
    app.plug = nullptr;
    app.holder = nullptr;
    app.view = nullptr;
    Send(app, FrameKind::WindowGone, {});  // the host destroyed its window under us
    Quit(app);
}

WebKitWebView* MakeView(App& app) {
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    const auto add = [content](const char* source, WebKitUserScriptInjectionTime when) {
        WebKitUserScript* script = webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, when,
                                                          nullptr, nullptr);
        webkit_user_content_manager_add_script(content, script);
        webkit_user_script_unref(script);
    };
    add(kSendScript, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START);
    add(kNoContextMenuScript, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START);
    add(kViewportScript, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END);
    g_signal_connect(content, "script-message-received::callback", G_CALLBACK(OnScriptMessage), &app);
    if (StartupTraceOn()) {
        add(kTraceScript, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START);
        g_signal_connect(content, "script-message-received::trace", G_CALLBACK(OnTraceMessage), nullptr);
        webkit_user_content_manager_register_script_message_handler(content, "trace");
    }
    webkit_user_content_manager_register_script_message_handler(content, "callback");

    // Ephemeral: nothing written to the user's cache or data folders.
    app.context = webkit_web_context_new_ephemeral();
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", app.context,
                                              "user-content-manager", content, nullptr));
    g_object_unref(content);
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    // Software drawing starts faster and needs less memory; the page is light.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), &app);
    g_signal_connect(view, "load-failed", G_CALLBACK(OnLoadFailed), &app);
    g_signal_connect(view, "decide-policy", G_CALLBACK(OnDecidePolicy), &app);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(OnWebProcessTerminated), &app);
    g_signal_connect(view, "button-press-event", G_CALLBACK(OnButtonPress), &app);
    return view;
}

// WebKit's network and web processes are our children: wait for them, so none is left for init.
void ReapChildren() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        const pid_t r = ::waitpid(-1, nullptr, WNOHANG);
        if (r < 0 && errno == ECHILD) return;
        if (r == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

int RunEditorApp(int argc, char** argv) {
    TraceStep("editor", "main");
    EditorCommandLine line;
    struct stat st {};
    if (!ParseEditorCommandLine(argc - 1, argv + 1, line) || ::fstat(kChannelFd, &st) != 0 || !S_ISSOCK(st.st_mode)) {
        std::fprintf(stderr, "usage: %s %s\n(started by the plug-in, channel on fd 3)\n", argc > 0 ? argv[0] : "editor",
                     kEditorCommandLineUsage);
        return 2;
    }
    // First of all: WebKit's own child processes must not inherit the channel.
    ::fcntl(kChannelFd, F_SETFD, FD_CLOEXEC);
    ::fcntl(kChannelFd, F_SETFL, ::fcntl(kChannelFd, F_GETFL) | O_NONBLOCK);
    ::signal(SIGPIPE, SIG_IGN);
    PrepareEditorEnvironment();
    GraphicsWarmUp warmUp;

    gdk_set_allowed_backends("x11");  // embedding needs X11 (XWayland on Wayland desktops)
    if (!gtk_init_check(&argc, &argv)) return 1;
    TraceStep("editor", "gtk initialised");
    // The host may destroy its window, and ours in it, at any moment: GTK's requests on them then
    // fail, and GDK would end the program on an X error it did not expect. Here every one is.
    gdk_x11_display_error_trap_push(gdk_display_get_default());

    App app;
    app.fd = kChannelFd;
    app.display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    app.parent = Window(line.parent);
    app.range = line.range;
    const std::uint32_t colour = ResolveBackground(line.background);
    // The page takes the host's window's size, now and at every change (hosts that size their
    // window after effEditOpen, or let the user resize it).
    gdk_window_add_filter(nullptr, OnXEvent, &app);
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    int width = line.width, height = line.height;
    WatchWindowSize(app.display, app.parent, width, height);
    app.cover = CoverHostWindow(app.display, app.parent, colour);
    if (gdk_x11_display_error_trap_pop(gdk_display_get_default())) app.cover = 0;
    // The host's window shows the page's background: the editor will show. The host needn't wait
    // for the web view's creation (the longest step); what the plug-in sends meanwhile waits in the
    // socket.
    Send(app, FrameKind::Ready, {});
    TraceStep("editor", "ready sent");
    app.plug = gtk_plug_new(app.cover ? app.cover : app.parent);
    g_signal_connect(app.plug, "destroy", G_CALLBACK(OnPlugDestroyed), &app);
    app.view = MakeView(app);
    TraceStep("editor", "web view created");
    app.holder = gtk_layout_new(nullptr, nullptr);
    UseBackground({app.plug, app.holder}, app.view, colour);
    gtk_layout_put(GTK_LAYOUT(app.holder), GTK_WIDGET(app.view), 0, 0);
    gtk_container_add(GTK_CONTAINER(app.plug), app.holder);
    SizeView(app, width, height);
    // WebKit starts EGL as it launches its web process, at the first load: not beside the warm-up.
    warmUp.Finish();
    TraceStep("editor", "graphics driver loaded");
    // The document is usually waiting already: loading it before the window shows starts WebKit's
    // web process (the longest step) that much sooner.
    const bool reading = OnReadable(app.fd, G_IO_IN, &app) == G_SOURCE_CONTINUE;
    gtk_widget_show_all(app.plug);
    // The host's window is no XEmbed socket, so nobody else maps the plug.
    GdkWindow* window = gtk_widget_get_window(app.plug);
    if (!window) return 1;
    XMapWindow(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window));
    XFlush(GDK_WINDOW_XDISPLAY(window));
    TraceStep("editor", "shown");

    if (reading) g_unix_fd_add(app.fd, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), OnReadable, &app);
    if (!app.quitting) gtk_main();

    // Tear the view down first, so that WebKit ends its processes, then wait for them.
    gdk_window_remove_filter(nullptr, OnXEvent, &app);
    if (app.plug) gtk_widget_destroy(app.plug);
    if (app.context) g_object_unref(app.context);
    ReapChildren();
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
    ::close(app.fd);
    return 0;
}

}  // namespace webview
