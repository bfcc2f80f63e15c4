// vst2host: a command-line VST 2.4 host for testing plug-in binaries.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "vst2/EffectOpcodes.h"
#include "vst2host/Analysis.h"
#include "vst2host/AudioFile.h"
#include "vst2host/HostInstance.h"
#include "vst2host/PluginLibrary.h"
#include "vst2host/Render.h"
#include "vst2host/Report.h"

namespace {

const char* kUsage =
    "usage:\n"
    "  vst2host info PLUGIN [--entry NAME]\n"
    "      the effect record, parameters and programs\n"
    "  vst2host render PLUGIN IN.wav OUT.wav [options]\n"
    "      --program N          program to select first\n"
    "      --param I=V          normalized value V for parameter I (index or name); repeatable\n"
    "      --rate HZ            sample rate told to the plug-in (default: the input's)\n"
    "      --block N            block size (default 512)\n"
    "      --precision P        float (default) or double\n"
    "      --tail SECONDS       silence appended to the input\n"
    "      --state FILE         restore this chunk before rendering (--bank: as a bank)\n"
    "      --save-state FILE    write the chunk after rendering (--bank: as a bank)\n"
    "      --entry NAME         entry point (default VSTPluginMain, else main)\n"
    "  vst2host analyze FILE.wav\n"
    "  vst2host compare A.wav B.wav [--level-db X] [--tail-seconds Y]\n";

struct Args {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    bool bank = false;

    Args(int argc, char** argv) {
        for (int i = 2; i < argc; ++i) {
            std::string a = argv[i];
            if (a == "--bank") {
                bank = true;
            } else if (a.rfind("--", 0) == 0) {
                if (i + 1 >= argc) throw std::runtime_error("missing value for " + a);
                options.emplace_back(a, argv[++i]);
            } else {
                positional.push_back(a);
            }
        }
    }
    std::string Get(const std::string& name, const std::string& fallback = "") const {
        std::string v = fallback;
        for (const auto& o : options)
            if (o.first == name) v = o.second;
        return v;
    }
};

void WriteFile(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) throw std::runtime_error("cannot write " + path);
}

vst2host::RenderOptions RenderOptionsFrom(const Args& args) {
    vst2host::RenderOptions o;
    o.program = std::stoi(args.Get("--program", "-1"));
    o.sampleRate = std::stod(args.Get("--rate", "0"));
    o.blockSize = std::stoi(args.Get("--block", "512"));
    const std::string precision = args.Get("--precision", "float");
    if (precision != "float" && precision != "double")
        throw std::runtime_error("--precision takes float or double");
    o.doublePrecision = precision == "double";
    o.tailSeconds = std::stod(args.Get("--tail", "0"));
    o.chunkFile = args.Get("--state");
    o.chunkIsBank = args.bank;
    for (const auto& opt : args.options) {
        if (opt.first != "--param") continue;
        const size_t eq = opt.second.rfind('=');
        if (eq == std::string::npos) throw std::runtime_error("--param takes I=V");
        vst2host::ParamSetting p;
        const std::string key = opt.second.substr(0, eq);
        p.value = std::stof(opt.second.substr(eq + 1));
        if (!key.empty() && key.find_first_not_of("0123456789") == std::string::npos)
            p.index = std::stoi(key);
        else
            p.name = key;
        o.params.push_back(p);
    }
    return o;
}

int Run(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string command = argv[1];
    const Args args(argc, argv);
    if (command == "analyze" && args.positional.size() == 1) {
        vst2host::PrintLevels(vst2host::Measure(vst2host::ReadWav(args.positional[0])), std::cout);
        return 0;
    }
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
    if ((command == "info" && args.positional.size() == 1) ||
        (command == "render" && args.positional.size() == 3)) {
        vst2host::PluginLibrary library(args.positional[0]);
        // Like hosts do: VSTPluginMain, else the older name main, unless one is asked for.
        const std::string entryName = args.Get("--entry");
        vst2::EntryProc entry = library.Entry(entryName.empty() ? "VSTPluginMain" : entryName);
        if (!entry && entryName.empty()) entry = library.Entry("main");
        if (!entry)
            throw std::runtime_error("the binary exports no " +
                                     (entryName.empty() ? "VSTPluginMain or main" : entryName));
        vst2host::HostInstance host(entry);
        host.Dispatch(vst2::effOpen);
        if (command == "info") {
            vst2host::DumpRecord(host, std::cout);
            vst2host::DumpParameters(host, std::cout);
            vst2host::DumpPrograms(host, std::cout);
        } else {
            const auto input = vst2host::ReadWav(args.positional[1]);
            const auto output = vst2host::Render(host, input, RenderOptionsFrom(args));
            vst2host::WriteWav(args.positional[2], output);
            const std::string saveState = args.Get("--save-state");
            if (!saveState.empty()) {
                void* data = nullptr;
                const intptr_t size = host.Dispatch(vst2::effGetChunk, args.bank ? 0 : 1, 0, &data);
                if (size <= 0 || !data) throw std::runtime_error("the plug-in gave no state");
                WriteFile(saveState, data, static_cast<size_t>(size));
            }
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

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "vst2host: " << e.what() << "\n";
        return 1;
    }
}
