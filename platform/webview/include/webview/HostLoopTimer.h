#pragma once
// A periodic tick on the host's user-interface thread, for hosts that make no idle calls.
//
// Linux hosts share no way of running a plug-in's code on their user-interface thread, and a
// thread of the plug-in's own must not call into the plug-in there. Most hosts (GTK and Qt ones)
// run GLib's default main loop on that thread, so the tick is a GLib timeout in that loop, started
// only when the calling thread owns the loop at that moment, that is, when the host called from its
// loop. GLib is looked up in the host's process, never loaded by the plug-in: a host without it
// simply gets no tick. Must be created and destroyed on the same (the host's user-interface) thread.
#include <functional>

namespace webview {

class HostLoopTimer {
public:
    HostLoopTimer(unsigned intervalMs, std::function<void()> tick);
    ~HostLoopTimer();
    HostLoopTimer(const HostLoopTimer&) = delete;
    HostLoopTimer& operator=(const HostLoopTimer&) = delete;

    bool Running() const { return mSource != 0; }

private:
    static int OnTimeout(void* self);

    std::function<void()> mTick;
    unsigned mSource = 0;
};

}  // namespace webview
