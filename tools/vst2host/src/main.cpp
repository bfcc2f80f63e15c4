// vst2host: a command-line VST 2.4 host for testing plug-in binaries.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "vst2/EffectOpcodes.h"
#include "vst2/Types.h"
#include "vst2host/Analysis.h"
#include "vst2host/AudioFile.h"
#include "vst2host/CommandLine.h"
#if defined(VST2HOST_EDITOR)
#include "vst2host/EditorWindow.h"
#include "vst2host/OpeningFrames.h"
#endif
#include "vst2host/HostInstance.h"
#include "vst2host/PluginLibrary.h"
#include "vst2host/Render.h"
#include "vst2host/Report.h"

namespace {

// The usage text goes to stderr whenever the arguments match no command. The editor section is
// compiled in only with VST2HOST_EDITOR, so the text lists just what this build can run.
const char* kUsage =
    "usage:\n"
    "  vst2host info PLUGIN [--entry NAME] [--program N]\n"
    "      the effect record, parameters and programs (--program: the parameters of program N)\n"
    "  vst2host render PLUGIN IN.wav OUT.wav [options]\n"
    "      --program N          program to select first\n"
    "      --param I=V          normalized value V for parameter I (index or name); repeatable\n"
    "      --rate HZ            sample rate told to the plug-in (default: the input's)\n"
    "      --block N            block size (default 512)\n"
    "      --precision P        float (default) or double\n"
    "      --tail SECONDS       silence appended to the input\n"
    "      --tail-until DB      render on until the last 10 ms peak below DB dBFS (--tail: at least)\n"
    "      --tail-max SECONDS   longest tail with --tail-until (default 30)\n"
    "      --state FILE         restore this chunk before rendering (--bank: as a bank)\n"
    "      --save-state FILE    write the chunk after rendering (--bank: as a bank)\n"
    "      --entry NAME         entry point (default VSTPluginMain, else main)\n"
#if defined(VST2HOST_EDITOR)
    "  vst2host editor PLUGIN [options]\n"
    "      opens the editor in an X11 window, makes idle calls, reports automation\n"
    "      --seconds S          how long each opening lasts (default 5)\n"
    "      --cycles N           open and close N times (default 1)\n"
    "      --idle-ms MS         interval of effEditIdle; 0 makes none (default 20)\n"
    "      --screenshot FILE    PNG of the window at the end of the first opening\n"
    "      --param I=V          host change after one second of each opening; repeatable\n"
    "      --frames             watch each opening instead: every picture the window shows, with its\n"
    "                           time since effEditOpen and kind (black, background, partial, settled);\n"
    "                           --param values are set before opening\n"
    "      --frames-dir DIR     with --frames: each picture as a PNG\n"
    "      --capture-ms MS      with --frames: capture interval (default 50)\n"
#endif
    "  vst2host analyze FILE.wav\n"
    "  vst2host compare A.wav B.wav [--level-db X] [--tail-seconds Y]\n";

// A stream that fails to open stays failed through the write, so the single check after write
// catches both a failed open and a failed write.
void WriteFile(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) throw std::runtime_error("cannot write " + path);
}

// Absent flags take the defaults given here. std::stoi and std::stod throw on text that is not a
// number, and main turns that into an error message and exit status 1.
vst2host::RenderOptions RenderOptionsFrom(const vst2host::CommandLine& args) {
    vst2host::RenderOptions o;
    o.program = std::stoi(args.Get("--program", "-1"));
    o.sampleRate = std::stod(args.Get("--rate", "0"));
    o.blockSize = std::stoi(args.Get("--block", "512"));
    const std::string precision = args.Get("--precision", "float");
    if (precision != "float" && precision != "double")
        throw std::runtime_error("--precision takes float or double");
    o.doublePrecision = precision == "double";
    o.tailSeconds = std::stod(args.Get("--tail", "0"));
    const std::string until = args.Get("--tail-until");
    // tailUntilDb is set only when --tail-until is present, so without it the options keep their
    // own default.
    if (!until.empty()) o.tailUntilDb = std::stod(until);
    o.tailMaxSeconds = std::stod(args.Get("--tail-max", "30"));
    o.chunkFile = args.Get("--state");
    o.chunkIsBank = args.Has("--bank");
    o.params = args.Params();
    return o;
}

#if defined(VST2HOST_EDITOR)
// Applies each --param in order, taking the index of a named parameter from FindParameter and
// otherwise the given index. Any resulting index outside 0..numParams-1 throws, whichever way it
// was found.
void SetParameters(vst2host::HostInstance& host, const std::vector<vst2host::ParamSetting>& changes) {
    for (const auto& p : changes) {
        const int index = p.name.empty() ? p.index : vst2host::FindParameter(host, p.name);
        if (index < 0 || index >= host.Effect()->numParams) throw std::runtime_error("no such parameter");
        host.Effect()->setParameter(host.Effect(), index, p.value);
    }
}

// Each opening from effEditOpen to its settled picture, the window cleared to its own black between.
int WatchOpenings(vst2host::HostInstance& host, vst2host::EditorWindow& window, int cycles,
                  const vst2host::WatchTiming& timing, const std::vector<vst2host::ParamSetting>& changes,
                  const std::string& framesDir) {
    // Holds each opening's settle time in ms, so the sorted list printed at the end shows the
    // spread across cycles.
    std::vector<long long> settled;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        // Parameters are set before each opening, as --frames promises. Clear blanks the window,
        // so one opening's picture cannot carry into the next.
        SetParameters(host, changes);
        window.Clear();
        std::cout << "opening " << cycle + 1 << "\n";
        const vst2host::Opening opening = vst2host::WatchOpening(window, host, timing);
        vst2host::PrintOpening(opening, std::cout);
        // An opening the plug-in refused ends the whole run with status 1, skipping the remaining
        // cycles and the summary.
        if (!opening.opened) return 1;
        settled.push_back(opening.settledAt.count());
        // The frame files are named opening<cycle>-<ms>ms-<kind>.png; for example, a settled
        // picture 150 ms into the second opening becomes opening2-150ms-settled.png. Without
        // --frames-dir nothing is written.
        for (const auto& f : opening.frames)
            if (!framesDir.empty())
                vst2host::WritePng(framesDir + "/opening" + std::to_string(cycle + 1) + "-" +
                                       std::to_string(f.at.count()) + "ms-" + vst2host::ToString(f.kind) + ".png",
                                   f.image);
        // After the close, the window gets 200 ms of running with idle calls before the next
        // cycle's parameters and opening.
        host.Dispatch(vst2::effEditClose);
        window.Run(host, std::chrono::milliseconds(200), timing.idleInterval);
    }
    std::sort(settled.begin(), settled.end());
    std::cout << "settled after (ms, sorted):";
    for (long long t : settled) std::cout << " " << t;
    std::cout << "\n";
    return 0;
}

// Asks the plug-in for its editor rectangle and sizes the host window to it. It then either
// watches openings frame by frame (--frames) or runs timed open and close cycles, and finally
// prints the automation the host received. Returns 1 when effEditOpen answers 0.
int RunEditor(vst2host::HostInstance& host, const vst2host::CommandLine& args) {
    vst2::ERect* rect = nullptr;
    // A zero answer or a null pointer both mean there is no editor size to build a window from.
    // For example, left 0, right 400, top 0 and bottom 300 give 400 x 300.
    if (host.Dispatch(vst2::effEditGetRect, 0, 0, &rect) == 0 || !rect)
        throw std::runtime_error("the plug-in gives no editor size");
    const int width = rect->right - rect->left, height = rect->bottom - rect->top;
    std::cout << "editor size " << width << " x " << height << "\n";
    // --seconds may be fractional: 2.5 becomes 2500 ms, and the long cast truncates any fraction
    // of a millisecond.
    const auto seconds = std::chrono::milliseconds(long(std::stod(args.Get("--seconds", "5")) * 1000));
    const auto idle = std::chrono::milliseconds(std::stol(args.Get("--idle-ms", "20")));
    const int cycles = std::stoi(args.Get("--cycles", "1"));
    // The render option parser is reused only for its --param list. The other render flags are
    // parsed too, so a malformed one such as --block x still throws here.
    const auto changes = RenderOptionsFrom(args).params;
    vst2host::EditorWindow window(width, height, "vst2host: " + host.Text(vst2::effGetEffectName));
    if (args.Has("--frames")) {
        vst2host::WatchTiming timing;
        timing.duration = seconds;
        timing.idleInterval = idle;
        timing.captureInterval = std::chrono::milliseconds(std::stol(args.Get("--capture-ms", "50")));
        return WatchOpenings(host, window, cycles, timing, changes, args.Get("--frames-dir"));
    }
    for (int cycle = 0; cycle < cycles; ++cycle) {
        using clock = std::chrono::steady_clock;
        const auto ms = [](clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
        auto start = clock::now();
        const intptr_t opened = host.Dispatch(vst2::effEditOpen, 0, 0, window.Handle());
        std::cout << "effEditOpen answered " << opened << " after " << ms(clock::now() - start) << " ms\n";
        if (!opened) return 1;
        // The --param changes land after min(seconds, 1 s) of running. With --seconds 5 that is
        // 1000 ms, then the changes, then 4000 ms. With --seconds 0.5 it is 500 ms, then the
        // changes, then a 0 ms run.
        const auto first = std::min(seconds, std::chrono::milliseconds(1000));
        window.Run(host, first, idle);
        SetParameters(host, changes);
        window.Run(host, seconds - first, idle);
        const std::string shot = args.Get("--screenshot");
        // The screenshot is taken only in the first cycle, while the editor is still open.
        if (cycle == 0 && !shot.empty()) {
            vst2host::WritePng(shot, window.Capture());
            std::cout << "wrote " << shot << "\n";
        }
        start = clock::now();
        host.Dispatch(vst2::effEditClose);
        std::cout << "effEditClose took " << ms(clock::now() - start) << " ms\n";
        window.Run(host, std::chrono::milliseconds(0), idle);
        std::cout << "closed; windows left inside the host's: " << window.ChildCount() << "\n";
    }
    // Printed once after all cycles, so the pairs collected during every opening appear together.
    for (const auto& a : host.Events().automations)
        std::cout << "automation " << a.first << " " << a.second << "\n";
    return 0;
}
#endif

// Dispatches on argv[1]. analyze and compare only read WAV files, while info, editor and render
// load the binary, find its entry, send effOpen and later Close. The exit status is 0 on success,
// 1 for a failed comparison or a refused editor, and 2 for bad usage. Exceptions go up to main.
int Run(int argc, char** argv) {
    // Every command takes at least one path, so fewer than three words can never form a valid
    // call.
    if (argc < 3) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string command = argv[1];
    // --bank and --frames are the two options the usage text shows without a value.
    const vst2host::CommandLine args(argc, argv, {"--bank", "--frames"});
    if (command == "analyze" && args.positional.size() == 1) {
        vst2host::PrintLevels(vst2host::Measure(vst2host::ReadWav(args.positional[0])), std::cout);
        return 0;
    }
    // Prints both level sets, then exits 0 when Similar judges the files alike and 1 otherwise.
    // The defaults are 3 dB and 0.25 s.
    if (command == "compare" && args.positional.size() == 2) {
        vst2host::Tolerance t;
        t.levelDb = std::stod(args.Get("--level-db", "3"));
        t.tailSeconds = std::stod(args.Get("--tail-seconds", "0.25"));
        const auto a = vst2host::ReadWav(args.positional[0]);
        const auto b = vst2host::ReadWav(args.positional[1]);
        std::cout << "A:\n";
        vst2host::PrintLevels(vst2host::Measure(a), std::cout);
        std::cout << "B:\n";
        vst2host::PrintLevels(vst2host::Measure(b), std::cout);
        const bool same = vst2host::Similar(a, b, t, std::cout);
        std::cout << (same ? "similar\n" : "DIFFERENT\n");
        return same ? 0 : 1;
    }
    // info and editor take only the plug-in path; render also takes the input and output WAV. Any
    // other count falls through to the usage text.
    if ((command == "info" && args.positional.size() == 1) || (command == "editor" && args.positional.size() == 1) ||
        (command == "render" && args.positional.size() == 3)) {
        vst2host::PluginLibrary library(args.positional[0]);
        // Like hosts do: VSTPluginMain, else the older name main, unless one is asked for.
        const std::string entryName = args.Get("--entry");
        vst2::EntryProc entry = library.Entry(entryName.empty() ? "VSTPluginMain" : entryName);
        // The fallback to main applies only when no --entry was given, so a named entry that is
        // missing fails at once.
        if (!entry && entryName.empty()) entry = library.Entry("main");
        if (!entry)
            throw std::runtime_error("the binary exports no " +
                                     (entryName.empty() ? "VSTPluginMain or main" : entryName));
        vst2host::HostInstance host(entry);
        // effOpen comes before any editor, info or render call on the plug-in.
        host.Dispatch(vst2::effOpen);
#if defined(VST2HOST_EDITOR)
        if (command == "editor") {
            const int status = RunEditor(host, args);
            host.Close();
            return status;
        }
#endif
        if (command == "info") {
            const std::string program = args.Get("--program");
            // The program is selected before the dumps, so DumpParameters shows that program's
            // values.
            if (!program.empty()) host.Dispatch(vst2::effSetProgram, 0, std::stoi(program));
            vst2host::DumpRecord(host, std::cout);
            vst2host::DumpParameters(host, std::cout);
            vst2host::DumpPrograms(host, std::cout);
        } else {
            const auto input = vst2host::ReadWav(args.positional[1]);
            // The state below is fetched only after rendering and writing, so it is the plug-in's
            // state once the audio has gone through it.
            const auto output = vst2host::Render(host, input, RenderOptionsFrom(args));
            vst2host::WriteWav(args.positional[2], output);
            const std::string saveState = args.Get("--save-state");
            if (!saveState.empty()) {
                void* data = nullptr;
                // Index 0 asks for the whole bank and 1 for the current program. The plug-in
                // points data at its own buffer and returns the size, and WriteFile writes that
                // many bytes unchanged.
                const intptr_t size = host.Dispatch(vst2::effGetChunk, args.Has("--bank") ? 0 : 1, 0, &data);
                if (size <= 0 || !data) throw std::runtime_error("the plug-in gave no state");
                WriteFile(saveState, data, static_cast<size_t>(size));
            }
            // initialDelay is read from the record after rendering, so it is whatever value the
            // plug-in holds at that point.
            std::cout << "rendered " << output.Frames() << " frames, " << output.channels.size()
                      << " channel(s) at " << output.sampleRate << " Hz, latency "
                      << host.Effect()->initialDelay << "\n";
        }
        host.Close();
        return 0;
    }
    std::cerr << kUsage;
    return 2;
}

}  // namespace

// Any std::exception from Run, such as a stoi on a bad number or a missing export, becomes a
// one-line message on stderr and exit status 1.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "vst2host: " << e.what() << "\n";
        return 1;
    }
}
