#pragma once
// Opening steps on stderr, for measuring where the time of an editor's opening goes: with
// BRENVALE_EDITOR_TRACE set, each step prints one line "brenvale-trace <wall clock ms> <who> <step>".
// The wall clock (not a process's own) lines up the plug-in's, the editor program's and the page's
// steps. Without the variable it does nothing but read it once.
#include <sys/time.h>

#include <cstdio>
#include <cstdlib>

namespace webview {

inline bool StartupTraceOn() {
    static const bool on = std::getenv("BRENVALE_EDITOR_TRACE") != nullptr;
    return on;
}

inline void TraceStep(const char* who, const char* step) {
    if (!StartupTraceOn()) return;
    timeval now{};
    ::gettimeofday(&now, nullptr);
    std::fprintf(stderr, "brenvale-trace %lld.%03d %s %s\n", static_cast<long long>(now.tv_sec) * 1000 + now.tv_usec / 1000,
                 int(now.tv_usec % 1000), who, step);
}

}  // namespace webview
