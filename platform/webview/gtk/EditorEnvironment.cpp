#include "EditorEnvironment.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace webview {
namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Where GIO finds a session bus when no address is given.
bool RuntimeBusExists() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    return runtime && *runtime && ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

void PrepareEditorEnvironment() {
    // The page is drawn without the GPU. The DMA-BUF renderer would still start EGL (on a machine
    // without a GPU: Mesa's llvmpipe, LLVM and all) at the web context's creation, to learn whether
    // it could be used.
    ::setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
    // With no session bus, GIO would run dbus-launch to start one (WebKit asks it for the
    // accessibility bus), twice per opening, and fail. An address that leads nowhere fails at once.
    if (!IsSet("DBUS_SESSION_BUS_ADDRESS") && !RuntimeBusExists())
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/brenvale-editor-no-bus", 1);
}

}  // namespace webview
