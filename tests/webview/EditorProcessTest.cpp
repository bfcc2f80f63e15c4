// The editor process as the plug-in sees it, with small shell programs standing in for the editor.
#include "webview/EditorProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "ProcessCensus.h"

namespace {

using namespace std::chrono_literals;
using webview::EditorProcess;
using webview::FrameKind;

std::unique_ptr<EditorProcess> Shell(const std::string& script) {
    // The script runs under /bin/sh -c. Inside it, descriptor 3 is the channel to the plug-in, as
    // the printf and cat redirections below show.
    return EditorProcess::Start("/bin/sh", {"/bin/sh", "-c", script});
}

class EditorProcessTest : public testing::Test {
protected:
    void SetUp() override { census::BecomeSubreaper(); }
    // Any child process still present fails the test, so every test must end with its editor
    // reaped.
    void TearDown() override { EXPECT_TRUE(census::Children().empty()) << "a process was left behind"; }
};

TEST_F(EditorProcessTest, AProgramThatDoesNotExistGivesNoProcess) {
    // A program that cannot be started gives nullptr, not a process that dies at once.
    EXPECT_EQ(EditorProcess::Start("/nonexistent/Brenvale-editor", {"Brenvale-editor"}), nullptr);
}

TEST_F(EditorProcessTest, FramesArriveAndTheProcessIsReapedAtClose) {
    // Ready, then a message, then it waits for its input to close.
    auto p = Shell("printf 'R\\000\\000\\000\\000M\\002\\000\\000\\000{}' >&3; cat <&3 >/dev/null");
    ASSERT_NE(p, nullptr);
    std::vector<webview::Frame> frames;
    // WaitFor also collects frames that arrive together with Ready, so the message may already be
    // in frames. It is waited for only when fewer than two frames have arrived.
    ASSERT_TRUE(p->WaitFor(FrameKind::Ready, 5s, frames));
    if (frames.size() < 2) p->WaitFor(FrameKind::Message, 5s, frames);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].kind, FrameKind::Message);
    EXPECT_EQ(frames[1].payload, "{}");
    p.reset();  // closes the socket: cat ends, and the shell with it
}

TEST_F(EditorProcessTest, TheChildGetsOnlyItsChannelBesideTheStandardDescriptors) {
    // A host descriptor without close-on-exec, far from the ones the spawn uses.
    const int leaked = ::dup2(::open("/dev/null", O_RDONLY), 50);
    ASSERT_EQ(leaked, 50);
    // mkstemp replaces the X's in place, so list then names the file the script writes.
    char list[] = "/tmp/brenvale-fds-XXXXXX";
    const int out = ::mkstemp(list);
    ASSERT_GE(out, 0);
    ::close(out);
    auto p = Shell("ls /proc/$$/fd > " + std::string(list) + "; printf 'R\\000\\000\\000\\000' >&3; cat <&3 >/dev/null");
    ASSERT_NE(p, nullptr);
    std::vector<webview::Frame> frames;
    ASSERT_TRUE(p->WaitFor(FrameKind::Ready, 5s, frames));
    // ls runs before the shell sends Ready, so the file is complete once Ready has arrived.
    p.reset();
    ::close(leaked);
    std::ifstream in(list);
    std::vector<int> fds;
    for (int fd; in >> fd;) fds.push_back(fd);
    ::unlink(list);
    EXPECT_NE(std::find(fds.begin(), fds.end(), 3), fds.end());   // the channel
    EXPECT_EQ(std::find(fds.begin(), fds.end(), 50), fds.end());  // not the host's
    // Descriptors 4 to 9 must all be absent. Numbers from 10 up are not checked.
    EXPECT_EQ(std::count_if(fds.begin(), fds.end(), [](int fd) { return fd > 3 && fd < 10; }), 0);
}

TEST_F(EditorProcessTest, ADeadProcessLeavesTheCallerWorking) {
    auto p = Shell("printf 'R\\000\\000\\000\\000' >&3; exec sleep 30");
    ASSERT_NE(p, nullptr);
    std::vector<webview::Frame> frames;
    ASSERT_TRUE(p->WaitFor(FrameKind::Ready, 5s, frames));
    ::kill(p->Pid(), SIGKILL);
    // Polls for up to 500 × 10 ms = 5 s until the process is seen as gone.
    for (int i = 0; i < 500 && !p->Gone(); ++i) {
        std::this_thread::sleep_for(10ms);
        p->Poll(frames);
    }
    EXPECT_TRUE(p->Gone());
    // Writing to it now must neither raise SIGPIPE nor block.
    for (int i = 0; i < 100; ++i) p->Send(FrameKind::Evaluate, std::string(100000, 'x'));
    // 100 sends of 100000 bytes, 10 MB in all, to a peer that reads nothing. Poll must still
    // return afterwards.
    p->Poll(frames);
}

TEST_F(EditorProcessTest, AProcessThatIgnoresTheCloseIsKilled) {
    // The shell ignores TERM and HUP, closes its end of the channel and sleeps for 30 s. Only a
    // forced kill can end it within the bound checked below.
    auto p = Shell("trap '' TERM HUP; printf 'R\\000\\000\\000\\000' >&3; exec 3>&-; exec sleep 30");
    ASSERT_NE(p, nullptr);
    std::vector<webview::Frame> frames;
    ASSERT_TRUE(p->WaitFor(FrameKind::Ready, 5s, frames));
    const auto start = std::chrono::steady_clock::now();
    p.reset();
    // The close must finish within kCloseTimeout plus 2 s, far short of the 30 s sleep.
    EXPECT_LT(std::chrono::steady_clock::now() - start, EditorProcess::kCloseTimeout + 2s);
}

TEST_F(EditorProcessTest, StartUpGivesUpWhenTheProcessEndsWithoutReady) {
    auto p = Shell("exit 1");
    ASSERT_NE(p, nullptr);
    std::vector<webview::Frame> frames;
    // WaitFor gives up once the process has exited, and Gone reports it.
    EXPECT_FALSE(p->WaitFor(FrameKind::Ready, 5s, frames));
    EXPECT_TRUE(p->Gone());
}

}  // namespace
