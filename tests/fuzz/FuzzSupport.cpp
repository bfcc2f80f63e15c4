/*
 * Sets up a private settings folder and builds plug-in instances for the fuzz targets.
 * SettingsFolder builds a static TemporaryRoot on its first call, which points HOME and
 * XDG_DATA_HOME into a fresh temporary tree. MakeOpenEditor calls it before constructing a
 * plug-in, so the plug-in reads and writes only under that tree. It then sets up the audio side
 * and opens the editor on a SilentWebView, firing the page-ready callbacks by hand. Check aborts
 * on a failed expectation, so the fuzzer records it as a crash.
 */
#include "FuzzSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "IWebView.h"

namespace fuzz {
namespace {

// Every override does nothing, so opening the editor needs no browser and every script the plug-in
// sends is dropped.
class SilentWebView : public IWebViewBackend {
public:
    void LoadHTML(const std::string&) override {}
    void EvaluateJavaScript(const std::string&) override {}
    void EnableScroll(bool) override {}
    void SetBounds(int, int, int, int) override {}
};

struct TemporaryRoot {
    TemporaryRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brenvale-fuzz-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a writable
        // std::string rather than a literal.
        Check(mkdtemp(pattern.data()) != nullptr, "cannot create a temporary folder");
        root = pattern;
        std::filesystem::create_directories(root + "/home");
        std::filesystem::create_directories(root + "/data/Brenvale");
        // The last argument 1 overwrites any inherited value, so the plug-in never sees the real
        // user folders.
        setenv("HOME", (root + "/home").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        settings = root + "/data/Brenvale";
    }
    // Runs at process exit because the only instance is a function-local static, and removes the
    // whole tree.
    ~TemporaryRoot() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::string root, settings;
};

}  // namespace

const std::string& SettingsFolder() {
    // Built on the first call only, so every caller in the process shares one folder.
    static TemporaryRoot root;
    return root.settings;
}

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

std::unique_ptr<Brenvale> MakeOpenEditor() {
    // Called first so the environment variables are set before the plug-in constructor can look up
    // its folders.
    SettingsFolder();
    auto plug = std::make_unique<Brenvale>(InstanceInfo{});
    IWebView* owner = nullptr;
    // owner records the IWebView the plug-in passes to the factory; if OpenWindow never calls the
    // factory, owner stays null and the ready callbacks are skipped.
    plug->SetWebViewFactory([&owner](IWebView& o, void*, int, int) {
        owner = &o;
        return std::make_unique<SilentWebView>();
    });
    plug->SetSampleRate(44100.0);
    plug->SetBlockSize(64);
    plug->SetChannelsConnected(kInput, 2);
    plug->SetChannelsConnected(kOutput, 2);
    // OnReset comes after rate, block size and channel counts, so it sees the final setup.
    plug->OnReset();
    plug->OpenWindow(nullptr);
    if (owner) {
        owner->OnWebViewReady();
        owner->OnWebContentLoaded();
    }
    return plug;
}

void RenderAndCheck(Brenvale& plug, int frames) {
    // A request larger than the block size is cut down: asking for 100 frames at block size 64
    // renders 64.
    frames = std::min(frames, plug.GetBlockSize());
    std::vector<double> in[2], out[2];
    for (int c = 0; c < 2; ++c) {
        in[c].resize(size_t(frames));
        out[c].assign(size_t(frames), 0.0);
        // A 0.5-amplitude sine, with the second channel shifted by 7 samples so the two channels
        // differ.
        for (int i = 0; i < frames; ++i) in[c][size_t(i)] = 0.5 * std::sin(0.1 * (i + 7 * c));
    }
    double* ins[2] = {in[0].data(), in[1].data()};
    double* outs[2] = {out[0].data(), out[1].data()};
    plug.ProcessBlock(ins, outs, frames);
    for (const auto& channel : out)
        for (double v : channel) Check(std::isfinite(v), "non-finite output");
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // A missing or unreadable file gives an empty vector.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    // The stream tests false after a failed open or write.
    Check(bool(file), "cannot write a file in the temporary folder");
}

}  // namespace fuzz
