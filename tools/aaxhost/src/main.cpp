// aaxhost: a command-line AAX host for testing plug-in binaries built on our AAX interfaces.
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "aaxhost/EffectInstance.h"
#include "aaxhost/Registration.h"
#include "aaxhost/Render.h"
#include "vst2host/AudioFile.h"
#include "vst2host/CommandLine.h"
#include "vst2host/PluginLibrary.h"

namespace {

// This text goes to stderr with exit code 2 whenever the command or its argument count does not
// match.
const char* kUsage =
    "usage:\n"
    "  aaxhost info PLUGIN\n"
    "      the description, and the parameters and chunk of a stereo instance\n"
    "  aaxhost render PLUGIN IN.wav OUT.wav [options]\n"
    "      --param I=V          normalized value V for parameter I (index or name); repeatable\n"
    "      --rate HZ            sample rate told to the instance (default: the input's)\n"
    "      --block N            frames per render call (default 512)\n"
    "      --tail SECONDS       silence appended to the input\n"
    "      --state FILE         restore this chunk before rendering\n"
    "      --save-state FILE    write the chunk after rendering\n"
    "  aaxhost same A.wav B.wav\n"
    "      succeeds when both hold the same rate, channels and samples, bit for bit\n";

// The whole file is read as raw bytes; a file that cannot be opened throws.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stream is checked after writing, so a failure to open and a failure to write both throw.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

// The highest byte comes first, so 0x41424344 prints as 'ABCD'.
std::string FourChars(uint32_t id) {
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((id >> shift) & 0xFF);
    return "'" + s + "'";
}

// Prints in a fixed order: the result, the package, manufacturer, version and assertion records,
// and then each effect with its names, categories, procedures and variants; properties appear in
// the order they were added.
void PrintDescription(const aaxhost::Registration& r, std::ostream& out) {
    out << "result " << r.result << "\n";
    for (const auto& name : r.collection.packageNames) out << "package name: " << name << "\n";
    for (const auto& name : r.collection.manufacturerNames) out << "manufacturer: " << name << "\n";
    for (uint32_t v : r.collection.packageVersions)
        out << "package version: 0x" << std::hex << std::setw(8) << std::setfill('0') << v << std::dec << "\n";
    for (const auto& c : r.services.conditions) out << "assertion: " << c << "\n";
    for (const auto& [id, effect] : r.collection.effects) {
        out << "effect " << id << "\n";
        for (const auto& name : effect->names) out << "  name: " << name << "\n";
        for (uint32_t category : effect->categories) out << "  category: " << category << "\n";
        for (const auto& [procID, proc] : effect->procs) out << "  procedure " << procID << (proc ? "" : " (null)") << "\n";
        int variant = 0;
        for (const aaxhost::RecordingComponent* component : effect->components) {
            out << "  variant " << ++variant << ": " << component->fields.size() << " context fields\n";
            // A variant with no accepted render-procedure map prints only its field count.
            if (!component->processProperties) continue;
            for (const auto& [property, value] : component->processProperties->properties) {
                out << "    property " << property << " = " << value;
                // Properties inside this enum range are also shown as four characters; the test
                // relies on the AAX enum order.
                if (property >= AAX_eProperty_ManufacturerID && property <= AAX_eProperty_PlugInID_AudioSuite)
                    out << " " << FourChars(uint32_t(value));
                out << "\n";
            }
        }
    }
}

void PrintInstance(const aaxhost::RecordingEffect& effect, std::ostream& out) {
    // The report always uses the stereo variant at 44100 Hz; an effect without one makes info
    // throw.
    const aaxhost::RecordingComponent* stereo = effect.Variant(2, 2);
    if (!stereo) throw std::runtime_error("no stereo variant");
    aaxhost::EffectInstance instance(effect, *stereo, 44100.0);
    int32_t count = 0;
    // The count's result is not checked; if nothing is written, no parameters are printed.
    instance.Effect().GetNumberOfParameters(&count);
    for (int i = 0; i < count; ++i) {
        char name[256] = {};
        // The name's result is not checked; the zeroed buffer prints as empty if the call fails.
        instance.Effect().GetParameterName(instance.ParamID(i).c_str(), name, sizeof name);
        out << "parameter " << instance.ParamID(i) << ": " << name << " = " << instance.GetParam(i) << "\n";
    }
    int32_t chunks = 0;
    instance.Effect().GetNumberOfChunks(&chunks);
    AAX_CTypeID chunkID = 0;
    instance.Effect().GetChunkIDFromIndex(0, &chunkID);
    // GetChunk throws when the instance gives none, which fails the whole info command.
    out << "chunks: " << chunks << ", index 0: " << FourChars(chunkID) << ", " << instance.GetChunk().size()
        << " bytes\n";
}

aaxhost::RenderOptions RenderOptionsFrom(const vst2host::CommandLine& args) {
    aaxhost::RenderOptions o;
    // stod and stoi throw on text that is not a number; main turns that into exit code 1.
    o.sampleRate = std::stod(args.Get("--rate", "0"));
    o.blockSize = std::stoi(args.Get("--block", "512"));
    o.tailSeconds = std::stod(args.Get("--tail", "0"));
    const std::string state = args.Get("--state");
    if (!state.empty()) {
        o.state = ReadFile(state);
        // Render treats an empty state as none, so an empty file is refused here rather than
        // silently skipping the restore.
        if (o.state.empty()) throw std::runtime_error(state + " is empty: it holds no state to restore");
    }
    o.params = args.Params();
    return o;
}

// Sample for sample: the files' own bytes differ from run to run (the writer stamps the time).
int Same(const std::string& pathA, const std::string& pathB) {
    // Rate, channel count and length are compared first, then every sample.
    const auto a = vst2host::ReadWav(pathA), b = vst2host::ReadWav(pathB);
    if (a.sampleRate != b.sampleRate || a.channels.size() != b.channels.size() || a.Frames() != b.Frames()) {
        std::cout << "different rate, channel count or length\n";
        return 1;
    }
    for (size_t c = 0; c < a.channels.size(); ++c)
        for (size_t f = 0; f < a.Frames(); ++f)
            if (std::memcmp(&a.channels[c][f], &b.channels[c][f], sizeof(float)) != 0) {
                std::cout << "first difference: channel " << c << ", frame " << f << ": " << a.channels[c][f]
                          << " and " << b.channels[c][f] << "\n";
                return 1;
            }
    std::cout << "identical: " << a.Frames() << " frames, " << a.channels.size() << " channel(s)\n";
    return 0;
}

int Run(int argc, char** argv) {
    // Each command needs at least one argument after its name.
    if (argc < 3) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string command = argv[1];
    const vst2host::CommandLine args(argc, argv);
    // same is handled before any library is loaded.
    if (command == "same" && args.positional.size() == 2) return Same(args.positional[0], args.positional[1]);
    const bool info = command == "info" && args.positional.size() == 1;
    const bool render = command == "render" && args.positional.size() == 3;
    if (!info && !render) {
        std::cerr << kUsage;
        return 2;
    }
    // library is declared before registration, so it is destroyed after it, and the binary's code
    // stays loaded while its objects are still in use.
    vst2host::PluginLibrary library(args.positional[0]);
    const auto registration =
        aaxhost::Register(reinterpret_cast<aaxhost::RegisterProc>(library.Symbol("ACFRegisterPlugin")));
    if (info) {
        PrintDescription(*registration, std::cout);
        PrintInstance(registration->Effect(), std::cout);
        // The exit code follows the registration result even when the description printed in full;
        // a missing stereo variant has already thrown by this point.
        return registration->result == AAX_SUCCESS ? 0 : 1;
    }
    const auto input = vst2host::ReadWav(args.positional[1]);
    const auto result = aaxhost::Render(registration->Effect(), input, RenderOptionsFrom(args));
    vst2host::WriteWav(args.positional[2], result.audio);
    const std::string saveState = args.Get("--save-state");
    // The state is written only after the WAV has been written.
    if (!saveState.empty()) WriteFile(saveState, result.state);
    std::cout << "rendered " << result.audio.Frames() << " frames, " << result.audio.channels.size()
              << " channel(s) at " << result.audio.sampleRate << " Hz, latency " << result.latency << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Any std::exception becomes a message and exit code 1; usage errors exit with 2 without
    // reaching here.
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "aaxhost: " << e.what() << "\n";
        return 1;
    }
}
