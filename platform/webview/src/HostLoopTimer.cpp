/*
 * Runs a callback at a fixed interval on GLib's default main loop. It does so only when GLib is
 * already loaded in the process and the constructing thread owns the default context; otherwise
 * the timer never fires. The four functions are looked up once by name in the loaded libraries, so
 * nothing links against GLib.
 */
#include "webview/HostLoopTimer.h"

#include <dlfcn.h>

namespace webview {
namespace {

// GLib's C interface, as far as the timer uses it.
struct GLib {
    using ContextDefault = void* (*)();
    using ContextIsOwner = int (*)(void*);
    using TimeoutAddFull = unsigned (*)(int, unsigned, int (*)(void*), void*, void (*)(void*));
    using SourceRemove = int (*)(unsigned);

    ContextDefault contextDefault = reinterpret_cast<ContextDefault>(::dlsym(RTLD_DEFAULT, "g_main_context_default"));
    ContextIsOwner contextIsOwner = reinterpret_cast<ContextIsOwner>(::dlsym(RTLD_DEFAULT, "g_main_context_is_owner"));
    TimeoutAddFull timeoutAddFull = reinterpret_cast<TimeoutAddFull>(::dlsym(RTLD_DEFAULT, "g_timeout_add_full"));
    SourceRemove sourceRemove = reinterpret_cast<SourceRemove>(::dlsym(RTLD_DEFAULT, "g_source_remove"));

    bool Present() const { return contextDefault && contextIsOwner && timeoutAddFull && sourceRemove; }
};

const GLib& HostGLib() {
    static const GLib glib;
    return glib;
}

constexpr int kPriorityDefaultIdle = 200;  // below input and drawing
constexpr int kContinue = 1;

}  // namespace

HostLoopTimer::HostLoopTimer(unsigned intervalMs, std::function<void()> tick) : mTick(std::move(tick)) {
    const GLib& glib = HostGLib();
    // Without GLib, or off the thread that owns the loop, no source is added and the tick never
    // runs.
    if (!glib.Present() || !glib.contextIsOwner(glib.contextDefault())) return;
    mSource = glib.timeoutAddFull(kPriorityDefaultIdle, intervalMs, &HostLoopTimer::OnTimeout, this, nullptr);
}

HostLoopTimer::~HostLoopTimer() {
    if (mSource) HostGLib().sourceRemove(mSource);
}

int HostLoopTimer::OnTimeout(void* self) {
    // GLib's loop is C: nothing may leave through it.
    try {
        static_cast<HostLoopTimer*>(self)->mTick();
    } catch (...) {
    }
    // A true return keeps the source firing; only the destructor's removal stops it.
    return kContinue;
}

}  // namespace webview
