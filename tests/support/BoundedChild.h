#pragma once
// Runs a test body in a child process that may block or run away on faulty code (a FIFO opened
// for reading, a device read without end): the test then fails instead of hanging or exhausting
// the machine.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>

namespace bounded {

constexpr int kBlocked = -1;      // still running at the deadline: killed
constexpr int kSignalled = -2;    // ended by a signal (a sanitizer's abort, the memory limit)

// The child may grow its address space by memoryHeadroom bytes beyond what it has at the fork.
// Returns the body's result as the child's exit status, or kBlocked or kSignalled.
inline int RunInChild(const std::function<int()>& body, int seconds = 30,
                      unsigned long long memoryHeadroom = 512ull << 20) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return kSignalled;
    if (pid == 0) {
        unsigned long long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t limit = rlim_t(pages * unsigned(sysconf(_SC_PAGESIZE)) + memoryHeadroom);
        const rlimit memory{limit, limit};
        if (pages > 0) setrlimit(RLIMIT_AS, &memory);
        int result = 100;
        try {
            result = body();
        } catch (...) {
            std::fprintf(stderr, "an exception left the child's body\n");
        }
        std::fflush(nullptr);
        _exit(result);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return kBlocked;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : kSignalled;
}

}  // namespace bounded
