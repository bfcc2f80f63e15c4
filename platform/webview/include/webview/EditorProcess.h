#pragma once
// A child process of ours that the plug-in talks to over a socket pair: started with posix_spawn
// (its end of the pair as descriptor 3, no other descriptor of the host's), written and read without
// ever blocking the caller, and always reaped.
//
// Everything here runs on the thread that owns the object (the host's user-interface thread).
// A process that dies or breaks the stream leaves the object in the "gone" state: sends and
// receives then do nothing, and the host goes on.
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "webview/EditorChannel.h"

namespace webview {

struct Frame {
    FrameKind kind;
    std::string payload;
};

class EditorProcess {
public:
    // Starts program with the arguments (argv[0] is the program's path); null when it can't start.
    static std::unique_ptr<EditorProcess> Start(const std::string& program, const std::vector<std::string>& args);

    // Closes the socket, which asks the process to quit, and reaps it: after closeTimeout it is killed.
    ~EditorProcess();
    EditorProcess(const EditorProcess&) = delete;
    EditorProcess& operator=(const EditorProcess&) = delete;

    // Queues a frame and writes what the socket takes now; the rest goes out on later calls.
    void Send(FrameKind kind, std::string_view payload);
    // Writes what is queued and reads what has arrived, appending whole frames to frames.
    void Poll(std::vector<Frame>& frames);
    // Polls until a frame of the given kind has arrived (all frames read are kept in frames), the
    // process is gone, or the timeout passes. Blocks the caller: for start-up only.
    bool WaitFor(FrameKind kind, std::chrono::milliseconds timeout, std::vector<Frame>& frames);

    bool Gone() const { return mFd < 0; }
    pid_t Pid() const { return mPid; }

    static constexpr std::chrono::milliseconds kCloseTimeout{3000};
    // Queued output beyond this means the process stopped reading: it is treated as gone.
    static constexpr std::size_t kMaxQueued = 256u << 20;

private:
    EditorProcess(pid_t pid, int fd) : mPid(pid), mFd(fd) {}
    void Flush();
    void Drop();  // the process is gone: close our end, reap it if it has exited
    bool Reap(bool wait);

    pid_t mPid;
    int mFd;
    std::string mOut;
    std::size_t mOutStart = 0;
    FrameReader mIn;
};

}  // namespace webview
