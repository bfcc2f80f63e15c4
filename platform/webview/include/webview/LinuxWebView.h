#pragma once
// The Linux web view: WebKitGTK running in an editor process of ours, embedded into the host's X11
// window. The plug-in's process never loads GTK (hosts built on GTK 2 abort when GTK 3 joins them).
//
// The backend talks to the process over a socket pair and delivers what the page posts when it is
// pumped, on the host's user-interface thread: by the editor timer's ticks (the host's idle calls).
// A pump that finds the process ended (killed, WebKit crashed) while the host's window is still
// there starts another, which opens as the first did: ready, page, values.
#include <chrono>
#include <memory>
#include <string>

#include "IWebView.h"
#include "webview/EditorCommandLine.h"
#include "webview/EditorProcess.h"

namespace webview {

class LinuxWebView final : public IWebViewBackend {
public:
    // Starts program inside the X11 window parent and waits until its web view exists; null when
    // the process cannot start or gives up before that (no display, missing libraries, ...).
    static std::unique_ptr<LinuxWebView> Open(IWebView& owner, const std::string& program, unsigned long parent,
                                              int width, int height);
    ~LinuxWebView() override;

    void LoadHTML(const std::string& html) override;
    void EvaluateJavaScript(const std::string& script) override;
    void EnableScroll(bool) override {}  // the page has no scroll bars of its own to switch
    void SetBounds(int x, int y, int width, int height) override;
    void Pump() override;

    bool ProcessGone() const { return mProcess->Gone(); }

    static constexpr std::chrono::milliseconds kStartTimeout{10000};
    // A process that ends within kShortLife of its start is started again only kMaxQuickRestarts
    // times in a row; then the host's window keeps the page's background until the next opening.
    static constexpr std::chrono::milliseconds kShortLife{5000};
    static constexpr int kMaxQuickRestarts = 3;

private:
    LinuxWebView(IWebView& owner, std::string program, const EditorCommandLine& line,
                 std::unique_ptr<EditorProcess> process)
        : mOwner(owner), mProgram(std::move(program)), mLine(line), mProcess(std::move(process)) {}
    static std::unique_ptr<EditorProcess> Start(const std::string& program, const EditorCommandLine& line);
    void RestartIfEnded();

    IWebView& mOwner;
    const std::string mProgram;
    EditorCommandLine mLine;  // what the running process was started with
    std::unique_ptr<EditorProcess> mProcess;
    std::chrono::steady_clock::time_point mStarted = std::chrono::steady_clock::now();
    int mQuickRestarts = 0;
    bool mWindowGone = false;  // the editor saw the host destroy its window: nothing to start into
    bool mGivenUp = false;
    std::vector<Frame> mPending;  // arrived, not yet delivered
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

// The path of the editor program: fileName in the folder of the binary this code is linked into
// (the plug-in's shared library, found from its own address). Empty when that can't be told.
std::string ProgramBesideThisBinary(const std::string& fileName);

// Whether path names a regular file (links followed) that this process may execute.
bool IsProgramFile(const std::string& path);

// A factory for IWebView::SetWebViewFactory: parent is the host's X11 window id.
IWebView::BackendFactory LinuxWebViewFactory(std::string program);

}  // namespace webview
