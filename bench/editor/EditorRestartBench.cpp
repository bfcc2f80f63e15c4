// Kills the editor program of an open editor, again and again, and times what the host's window
// shows: from the kill to the page's background, and to the same picture as before the kill. The
// host makes an idle call every 20 ms; captures follow each one.
//
//   bash tests/support/with-xvfb.sh build/release/bench/editor/editor_restart_bench
//        build/release/plugin/formats/vst2/Brenvale.so [kills]   (one line)
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "vst2/EffectOpcodes.h"
#include "vst2host/EditorWindow.h"
#include "vst2host/HostInstance.h"
#include "vst2host/OpeningFrames.h"
#include "vst2host/PluginLibrary.h"

namespace {

using namespace std::chrono;

// The live editor program among this process's children; 0 when there is none.
int EditorPid() {
    int found = 0;
    DIR* proc = opendir("/proc");
    while (dirent* e = proc ? readdir(proc) : nullptr) {
        std::ifstream in("/proc/" + std::string(e->d_name) + "/stat");
        int pid = 0, ppid = 0;
        char name[64] = {}, state = 0;
        std::string line;
        if (std::getline(in, line) && std::sscanf(line.c_str(), "%d (%63[^)]) %c %d", &pid, name, &state, &ppid) == 4 &&
            ppid == getpid() && state != 'Z' && std::string(name) == "Brenvale-editor")
            found = pid;
    }
    if (proc) closedir(proc);
    return found;
}

long Since(steady_clock::time_point t) { return long(duration_cast<milliseconds>(steady_clock::now() - t).count()); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s Brenvale.so [kills]\n", argv[0]);
        return 2;
    }
    const int kills = argc > 2 ? std::atoi(argv[2]) : 10;
    try {
        vst2host::PluginLibrary library(argv[1]);
        vst2host::HostInstance host(library.Entry("VSTPluginMain"));
        host.Dispatch(vst2::effOpen);
        host.Effect()->setParameter(host.Effect(), 3, 0.8f);  // not the defaults
        vst2host::EditorWindow window(800, 600);
        if (host.Dispatch(vst2::effEditOpen, 0, 0, window.Handle()) != 1) throw std::runtime_error("no editor");
        window.Run(host, seconds(5));
        const vst2host::Image before = window.Capture();
        std::vector<long> back;
        for (int i = 0; i < kills; ++i) {
            const int pid = EditorPid();
            if (pid <= 0) throw std::runtime_error("no editor program running");
            const auto killed = steady_clock::now();
            ::kill(pid, SIGKILL);
            long gone = -1, background = -1, page = -1;
            while (Since(killed) < 30000 && page < 0) {
                window.Run(host, milliseconds(20));
                const vst2host::Image now = window.Capture();
                // The dead editor's windows go a moment after the kill: until then its picture stays.
                if (gone < 0 && now.rgb != before.rgb) gone = Since(killed);
                if (gone < 0) continue;
                if (background < 0 && vst2host::DominantColour(now).share > 0.999) background = Since(killed);
                if (now.rgb == before.rgb) page = Since(killed);
            }
            std::printf("kill %d: picture gone after %ld ms, the page's background alone after %ld ms, the page as "
                        "before after %ld ms\n", i + 1, gone, background, page);
            if (page < 0) return 1;
            back.push_back(page);
            window.Run(host, seconds(6));  // an editor that lived this long is no quick failure
        }
        std::sort(back.begin(), back.end());
        std::printf("page back after (ms, sorted):");
        for (long t : back) std::printf(" %ld", t);
        std::printf("\n");
        host.Dispatch(vst2::effEditClose);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
