#include "webview/LinuxWebView.h"

#include <dlfcn.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "webview/EditorCommandLine.h"
#include "webview/StartupTrace.h"

namespace webview {

std::unique_ptr<EditorProcess> LinuxWebView::Start(const std::string& program, const EditorCommandLine& line) {
    std::vector<std::string> args = FormatEditorCommandLine(line);
    args.insert(args.begin(), program);
    return EditorProcess::Start(program, args);
}

std::unique_ptr<LinuxWebView> LinuxWebView::Open(IWebView& owner, const std::string& program, unsigned long parent,
                                                 int width, int height) {
    if (program.empty() || parent == 0 || width <= 0 || height <= 0) return nullptr;
    TraceStep("plugin", "open");
    EditorCommandLine line;
    line.parent = parent;
    line.width = width;
    line.height = height;
    line.background = owner.GetWebViewBackground();
    line.range = owner.GetWebViewSizeRange();
    auto process = Start(program, line);
    if (!process) return nullptr;
    TraceStep("plugin", "editor started");
    std::unique_ptr<LinuxWebView> view(new LinuxWebView(owner, program, line, std::move(process)));
    // Waiting here lets the host hear "no editor" when the process can't show one; the ready
    // frame itself is delivered on the first pump, once the owner holds this backend.
    if (!view->mProcess->WaitFor(FrameKind::Ready, kStartTimeout, view->mPending)) return nullptr;
    TraceStep("plugin", "editor ready");
    return view;
}

LinuxWebView::~LinuxWebView() { *mAlive = false; }

void LinuxWebView::LoadHTML(const std::string& html) {
    mProcess->Send(FrameKind::LoadHtml, html);
    TraceStep("plugin", "document sent");
}

void LinuxWebView::EvaluateJavaScript(const std::string& script) { mProcess->Send(FrameKind::Evaluate, script); }

void LinuxWebView::SetBounds(int x, int y, int width, int height) {
    mProcess->Send(FrameKind::Bounds, std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) +
                                          " " + std::to_string(height));
}

void LinuxWebView::Pump() {
    mProcess->Poll(mPending);
    // The owner's handlers may close the editor (and destroy this object) from inside a delivery.
    const std::shared_ptr<bool> alive = mAlive;
    std::vector<Frame> frames;
    frames.swap(mPending);
    for (const Frame& frame : frames) {
        switch (frame.kind) {
            case FrameKind::Ready:
                mOwner.OnWebViewReady();
                break;
            case FrameKind::Loaded:
                TraceStep("plugin", "loaded");
                mOwner.OnWebContentLoaded();
                TraceStep("plugin", "values sent");
                break;
            case FrameKind::Message:
                mOwner.OnMessageFromWebView(frame.payload.c_str());
                break;
            case FrameKind::WindowGone:
                mWindowGone = true;
                break;
            default:
                break;  // plug-in-bound kinds only
        }
        if (!*alive) return;
    }
    RestartIfEnded();
}

// Runs in a pump, on the host's user-interface thread, so it doesn't wait for the new process: its
// ready frame arrives at a later pump, and the opening goes on from there.
void LinuxWebView::RestartIfEnded() {
    if (!mProcess->Gone() || mWindowGone || mGivenUp) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - mStarted >= kShortLife) mQuickRestarts = 0;
    if (mQuickRestarts == kMaxQuickRestarts) {
        mGivenUp = true;
        return;
    }
    ++mQuickRestarts;
    mStarted = now;
    // Gone but still running (it broke the stream or stopped reading): it must not hold this
    // thread up for the close timeout when it is replaced.
    if (mProcess->Pid() > 0) ::kill(mProcess->Pid(), SIGKILL);
    // The colour mode may have changed since: the new process starts on the background as it stands.
    mLine.background = mOwner.GetWebViewBackground();
    if (auto process = Start(mProgram, mLine)) mProcess = std::move(process);
}

std::string ProgramBesideThisBinary(const std::string& fileName) {
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void*>(&ProgramBesideThisBinary), &info) || !info.dli_fname) return {};
    char resolved[PATH_MAX];
    if (!::realpath(info.dli_fname, resolved)) return {};
    std::string path(resolved);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash + 1) + fileName;
}

bool IsProgramFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

IWebView::BackendFactory LinuxWebViewFactory(std::string program) {
    return [program = std::move(program)](IWebView& owner, void* parent, int width,
                                          int height) -> std::unique_ptr<IWebViewBackend> {
        // Called from the host's editor request: a failure means no editor, never an exception.
        try {
            return LinuxWebView::Open(owner, program, reinterpret_cast<unsigned long>(parent), width, height);
        } catch (...) {
            return nullptr;
        }
    };
}

}  // namespace webview
