// webkit-floor.so: a VST2 plug-in that only opens an editor, the smallest WebKitGTK one: its
// effEditOpen starts webkit-floor-editor (beside this binary) in the host's window, as Brenvale.so
// starts Brenvale-editor. bench/editor/opening.py times it beside ours, as the floor that any
// WebKitGTK editor stands on. Audio passes through unchanged; there are no parameters.
#include <dlfcn.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "vst2/EffectOpcodes.h"
#include "vst2/EffectRecord.h"
#include "vst2/Types.h"

// Handed to posix_spawn so that the editor program inherits this process's environment.
extern char** environ;

namespace {

constexpr int kWidth = 800, kHeight = 600;

// Per-instance state: VSTPluginMain allocates it, effect->object points back to it, and effClose
// deletes it. Because the AEffect handed to the host lives inside it, that pointer dies with it.
// editor is -1 whenever no editor program is tracked.
struct Floor {
    vst2::AEffect effect{};
    vst2::ERect rect{0, 0, kHeight, kWidth};
    pid_t editor = -1;
};

// dladdr finds the shared object that holds this function, and realpath resolves its links; the
// file name is then replaced, so /x/lib/webkit-floor.so gives /x/lib/webkit-floor-editor. The
// result is empty if either call fails.
std::string ProgramBesideThisBinary() {
    Dl_info info{};
    char resolved[PATH_MAX];
    if (!::dladdr(reinterpret_cast<void*>(&ProgramBesideThisBinary), &info) || !info.dli_fname ||
        !::realpath(info.dli_fname, resolved))
        return {};
    std::string path(resolved);
    return path.substr(0, path.rfind('/') + 1) + "webkit-floor-editor";
}

void CloseEditor(Floor& floor) {
    if (floor.editor <= 0) return;
    ::kill(floor.editor, SIGTERM);  // the program tears its web view down and waits for WebKit's processes
    // After SIGTERM the wait polls every 2 ms for up to 5 s, then SIGKILLs and blocks to reap. Any
    // nonzero waitpid result, reaped or error, ends the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (::waitpid(floor.editor, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(floor.editor, SIGKILL);
            ::waitpid(floor.editor, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Reset so that a later close, from effEditClose or effClose, does nothing.
    floor.editor = -1;
}

bool OpenEditor(Floor& floor, void* parent) {
    // Closing first means a repeated effEditOpen never leaves two editor programs running.
    CloseEditor(floor);
    const std::string program = ProgramBesideThisBinary();
    // The host's parent pointer carries the X11 window id, sent as the decimal string that
    // webkit-floor-editor reads with strtoul.
    const std::string window = std::to_string(reinterpret_cast<unsigned long>(parent));
    const std::string width = std::to_string(kWidth), height = std::to_string(kHeight);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(window.c_str()),
                    const_cast<char*>(width.c_str()), const_cast<char*>(height.c_str()), nullptr};
    // An empty path means the binary could not be located, so nothing is spawned and the open
    // reports failure.
    return !program.empty() && ::posix_spawn(&floor.editor, program.c_str(), nullptr, nullptr, argv, environ) == 0;
}

intptr_t Dispatch(vst2::AEffect* effect, int32_t opcode, int32_t, intptr_t, void* ptr, float) {
    Floor& floor = *static_cast<Floor*>(effect->object);
    switch (opcode) {
        case vst2::effClose:
            CloseEditor(floor);
            delete &floor;
            return 1;
        case vst2::effEditGetRect:
            // The host passes the address of a pointer; it receives the instance's own rect, valid
            // until effClose.
            if (ptr) *static_cast<vst2::ERect**>(ptr) = &floor.rect;
            return 1;
        case vst2::effEditOpen:
            return OpenEditor(floor, ptr) ? 1 : 0;
        case vst2::effEditClose:
            CloseEditor(floor);
            return 1;
        case vst2::effGetEffectName:
        case vst2::effGetProductString:
            if (ptr) std::strcpy(static_cast<char*>(ptr), "WebKitGTK floor");
            return 1;
        case vst2::effGetVstVersion:
            return vst2::kVstVersion;
        // Every opcode not handled above answers 0.
        default:
            return 0;
    }
}

// Copies the two channels input to output; in-place buffers need no copy.
void Process(vst2::AEffect*, float** in, float** out, int32_t frames) {
    for (int c = 0; c < 2; ++c)
        if (in[c] != out[c]) std::memmove(out[c], in[c], sizeof(float) * std::size_t(frames));
}

void SetParameter(vst2::AEffect*, int32_t, float) {}
float GetParameter(vst2::AEffect*, int32_t) { return 0; }

}  // namespace

extern "C" __attribute__((visibility("default"))) vst2::AEffect* VSTPluginMain(vst2::HostCallback) {
    Floor* floor = new Floor;
    vst2::AEffect& e = floor->effect;
    e.magic = vst2::kEffectMagic;
    e.dispatcher = Dispatch;
    e.setParameter = SetParameter;
    e.getParameter = GetParameter;
    e.numInputs = e.numOutputs = 2;
    e.flags = vst2::effFlagsHasEditor | vst2::effFlagsCanReplacing;
    e.ioRatio = 1;
    e.object = floor;
    e.uniqueID = vst2::FourCC('W', 'k', 'F', 'l');
    e.version = 1;
    e.processReplacing = Process;
    return &e;
}
