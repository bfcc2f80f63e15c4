#include "webview/EditorProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace webview {
namespace {

constexpr int kChildFd = 3;

void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

std::unique_ptr<EditorProcess> EditorProcess::Start(const std::string& program, const std::vector<std::string>& args) {
    // Both ends close-on-exec, so no other program the host starts meanwhile inherits them; the
    // child gets its end as descriptor 3 through the file actions.
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return nullptr;
    int ours = fds[0], theirs = fds[1];
    if (theirs == kChildFd) {  // dup2 onto itself would leave it close-on-exec
        const int moved = ::fcntl(theirs, F_DUPFD_CLOEXEC, kChildFd + 1);
        CloseFd(theirs);
        if (moved < 0) {
            CloseFd(ours);
            return nullptr;
        }
        theirs = moved;
    }
    ::fcntl(ours, F_SETFL, ::fcntl(ours, F_GETFL) | O_NONBLOCK);
    // Room for a whole page, where the system allows it: it goes out at once rather than a piece at
    // each tick while the editor process gets ready to read it.
    const int sendBuffer = 1 << 20;
    ::setsockopt(ours, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);

    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_adddup2(&actions, theirs, kChildFd);
    posix_spawn_file_actions_addclosefrom_np(&actions, kChildFd + 1);  // descriptors the host leaked
    // The host's blocked or ignored signals are not the editor's.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const int err = ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    CloseFd(theirs);
    if (err != 0) {
        CloseFd(ours);
        return nullptr;
    }
    return std::unique_ptr<EditorProcess>(new EditorProcess(pid, ours));
}

EditorProcess::~EditorProcess() {
    CloseFd(mFd);  // end of file for the editor: it quits
    if (Reap(false)) return;
    const auto deadline = std::chrono::steady_clock::now() + kCloseTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (Reap(false)) return;
    }
    ::kill(mPid, SIGKILL);
    Reap(true);
}

bool EditorProcess::Reap(bool wait) {
    if (mPid <= 0) return true;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(mPid, &status, wait ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    // ECHILD: a host that reaps every child itself (or ignores SIGCHLD) got there first.
    if (r == mPid || (r < 0 && errno == ECHILD)) {
        mPid = -1;
        return true;
    }
    return false;
}

void EditorProcess::Drop() {
    CloseFd(mFd);
    mOut.clear();
    mOutStart = 0;
    Reap(false);  // the rest, if it hasn't exited yet, at destruction
}

void EditorProcess::Send(FrameKind kind, std::string_view payload) {
    if (Gone()) return;
    if (!AppendFrame(mOut, kind, payload)) return;
    if (mOut.size() - mOutStart > kMaxQueued) return Drop();
    Flush();
}

void EditorProcess::Flush() {
    while (!Gone() && mOutStart < mOut.size()) {
        // MSG_NOSIGNAL: a dead editor must not raise SIGPIPE in the host.
        const ssize_t n = ::send(mFd, mOut.data() + mOutStart, mOut.size() - mOutStart, MSG_NOSIGNAL);
        if (n > 0) {
            mOutStart += std::size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            return Drop();
        }
    }
    if (mOutStart == mOut.size()) {
        mOut.clear();
        mOutStart = 0;
    } else if (mOutStart > (1u << 20)) {
        mOut.erase(0, mOutStart);
        mOutStart = 0;
    }
}

void EditorProcess::Poll(std::vector<Frame>& frames) {
    Flush();
    char buffer[65536];
    while (!Gone()) {
        const ssize_t n = ::recv(mFd, buffer, sizeof buffer, 0);
        if (n > 0) {
            mIn.Feed(buffer, std::size_t(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            Drop();  // end of file or a broken socket: the editor has gone
        }
    }
    Frame frame;
    while (mIn.Next(frame.kind, frame.payload)) frames.push_back(std::move(frame));
    if (mIn.Broken()) Drop();
    if (Gone()) Reap(false);  // one that was still exiting when its end of the socket closed
}

bool EditorProcess::WaitFor(FrameKind kind, std::chrono::milliseconds timeout, std::vector<Frame>& frames) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const std::size_t seen = frames.size();
        Poll(frames);
        for (std::size_t i = seen; i < frames.size(); ++i)
            if (frames[i].kind == kind) return true;
        if (Gone()) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{mFd, POLLIN, 0};
        ::poll(&p, 1, int(std::min<long long>(left.count(), 100)));
    }
}

}  // namespace webview
