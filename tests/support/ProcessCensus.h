#pragma once
// What a test process has left behind: its child processes (live or not yet reaped) and its open
// descriptors. As a subreaper, the test also inherits grandchildren whose parent died, so a
// process left to init by a child shows up here too.
#include <dirent.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <string>
#include <vector>

namespace census {

inline void BecomeSubreaper() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

struct Process {
    int pid;
    std::string name;
    char state;  // 'Z' when exited and not reaped
};

inline std::vector<Process> Children() {
    std::vector<Process> out;
    DIR* proc = opendir("/proc");
    if (!proc) return out;
    while (dirent* e = readdir(proc)) {
        const int pid = std::atoi(e->d_name);
        if (pid <= 0) continue;
        FILE* f = std::fopen(("/proc/" + std::string(e->d_name) + "/stat").c_str(), "r");
        if (!f) continue;
        char name[64] = {};
        char state = 0;
        int ppid = 0;
        if (std::fscanf(f, "%*d (%63[^)]) %c %d", name, &state, &ppid) == 3 && ppid == getpid())
            out.push_back({pid, name, state});
        std::fclose(f);
    }
    closedir(proc);
    return out;
}

// Does init's part for the given children: waits for them to exit and reaps them (up to timeout).
inline void Reap(const std::vector<Process>& processes, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (const Process& p : processes)
        while (waitpid(p.pid, nullptr, WNOHANG) == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Waits until no child is left, reaping on the way every process not named `owned`: web engine
// processes orphaned by a killed editor are adopted here and take a moment to notice. A process
// named `owned` is the code under test's to reap, so it is never reaped here. False on timeout.
inline bool Settle(const std::string& owned, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto children = Children();
        if (children.empty()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        for (const Process& p : children)
            if (p.name != owned) waitpid(p.pid, nullptr, WNOHANG);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

inline int OpenDescriptors() {
    int n = 0;
    DIR* fds = opendir("/proc/self/fd");
    if (!fds) return -1;
    while (dirent* e = readdir(fds))
        if (e->d_name[0] != '.') ++n;
    closedir(fds);
    return n - 1;  // the listing's own
}

}  // namespace census
