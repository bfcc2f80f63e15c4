// auhost: a command-line Audio Unit host for testing component binaries on this machine.
#include <cstring>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "auhost/Render.h"
#include "auhost/Unit.h"
#include "vst2host/AudioFile.h"

namespace {

// Printed on too few arguments and on an unknown command, with exit 2. It is also thrown as the
// error text when a command's positionals are missing, with exit 1.
const char* kUsage =
    "usage:\n"
    "  auhost info BINARY [--entry]\n"
    "      identity, parameters, latency, tail time and factory presets\n"
    "  auhost render BINARY IN.wav OUT.wav [options]\n"
    "      --preset N           factory preset to recall first\n"
    "      --param NAME=V       value V, in the parameter's units; repeatable\n"
    "      --rate HZ            sample rate (default: the input's)\n"
    "      --block N            maximum frames per slice (default 512)\n"
    "      --tail SECONDS       silence appended to the input\n"
    "      --state FILE         restore this plug-in state first (the class info's data)\n"
    "      --save-state FILE    write the plug-in state after rendering\n"
    "      --entry              open through the Component Manager entry instead of the factory\n"
    "  auhost same A.wav B.wav\n"
    "      exit 0 when both hold the same samples bit for bit (headers aside)\n"
    "BINARY is the component's binary, e.g. Brenvale.component/Contents/MacOS/Brenvale.\n";


// "auhost COMMAND positional... --option value... --entry".
struct Args {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    bool entry = false;

    // Parsing starts at argv[2], past the program and the command. Every "--" word except --entry
    // takes the next word as its value, even one that starts with "--". For example, "--block
    // --entry" gives --block the value "--entry".
    Args(int argc, char** argv) {
        for (int i = 2; i < argc; ++i) {
            const std::string a = argv[i];
            if (a == "--entry") {
                entry = true;
            } else if (a.rfind("--", 0) == 0) {
                if (i + 1 >= argc) throw std::runtime_error("missing value for " + a);
                options.emplace_back(a, argv[++i]);
            } else {
                positional.push_back(a);
            }
        }
    }
    // When an option repeats, the last value wins. A missing option gives the fallback. --param is
    // read separately, so all of its occurrences are kept.
    std::string Get(const std::string& name, const std::string& fallback = "") const {
        std::string v = fallback;
        for (const auto& o : options)
            if (o.first == name) v = o.second;
        return v;
    }
};

// Emits the low 32 bits as four characters, highest byte first.
std::string FourCC(int64_t v) {
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xff);
    return s;
}

// Parameter values are read using each name's position as the ID, and v stays 0 if the read fails.
// Latency and tail are properties in seconds.
int Info(auhost::Unit& unit) {
    const auto info = unit.ClassInfo();
    std::cout << "type " << FourCC(info->FindNumber("type")->Value()) << "\nsubtype "
              << FourCC(info->FindNumber("subtype")->Value()) << "\nmanufacturer "
              << FourCC(info->FindNumber("manufacturer")->Value()) << "\nversion 0x" << std::hex
              << info->FindNumber("version")->Value() << std::dec << "\n";
    const auto names = unit.ParameterNames();
    for (size_t i = 0; i < names.size(); ++i) {
        float v = 0;
        unit.GetParameter(au::ParameterID(i), &v);
        std::cout << "param " << i << " " << names[i] << " = " << v << "\n";
    }
    std::cout << "latency " << unit.Get<double>(au::kPropLatency) << " s\ntail " << unit.Get<double>(au::kPropTailTime)
              << " s\n";
    const auto presets = unit.FactoryPresets();
    for (size_t i = 0; i < presets.size(); ++i) std::cout << "preset " << i << " " << presets[i] << "\n";
    return 0;
}

int RenderCommand(auhost::Unit& unit, const Args& args) {
    // positional[0] is the binary, [1] the input WAV and [2] the output WAV.
    if (args.positional.size() < 3) throw std::runtime_error(kUsage);
    auhost::RenderOptions o;
    // stod and stoi throw on non-numeric text. main catches that and exits 1.
    o.sampleRate = std::stod(args.Get("--rate", "0"));
    o.blockSize = std::stoi(args.Get("--block", "512"));
    o.preset = std::stoi(args.Get("--preset", "-1"));
    o.tailSeconds = std::stod(args.Get("--tail", "0"));
    o.stateFile = args.Get("--state");
    for (const auto& opt : args.options) {
        if (opt.first != "--param") continue;
        // The split is at the last '=', so a name may itself contain '='. For example, "a=b=0.5"
        // sets "a=b" to 0.5.
        const auto eq = opt.second.rfind('=');
        if (eq == std::string::npos) throw std::runtime_error("--param needs NAME=VALUE");
        o.params.push_back({opt.second.substr(0, eq), std::stof(opt.second.substr(eq + 1))});
    }
    const auto input = vst2host::ReadWav(args.positional[1]);
    vst2host::WriteWav(args.positional[2], auhost::Render(unit, input, o));
    const std::string saveState = args.Get("--save-state");
    if (!saveState.empty()) {
        // The state is read after Render has uninitialized the unit. It therefore reflects the
        // preset, parameters and rendering that came before.
        const auto state = unit.State();
        std::ofstream out(saveState, std::ios::binary);
        out.write(reinterpret_cast<const char*>(state.data()), std::streamsize(state.size()));
        if (!out) throw std::runtime_error("cannot write " + saveState);
    }
    return 0;
}

int Same(const std::string& a, const std::string& b) {
    const auto x = vst2host::ReadWav(a), y = vst2host::ReadWav(b);
    // Exits 1 when the rate, channel count or length differ. Only then are the samples compared.
    if (x.sampleRate != y.sampleRate || x.channels.size() != y.channels.size() || x.Frames() != y.Frames()) {
        std::cout << "different rate, channel count or length\n";
        return 1;
    }
    for (size_t c = 0; c < x.channels.size(); ++c)
        for (size_t f = 0; f < x.Frames(); ++f)
            if (std::memcmp(&x.channels[c][f], &y.channels[c][f], sizeof(float)) != 0) {
                std::cout << "first difference: channel " << c << ", frame " << f << "\n";
                return 1;
            }
    std::cout << "same: " << x.Frames() << " frames, " << x.channels.size() << " channel(s)\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc < 3) {
            std::cerr << kUsage;
            return 2;
        }
        const std::string command = argv[1];
        const Args args(argc, argv);
        // "same" needs no binary and exactly two positionals. Any other use falls through and
        // treats positional[0] as a component binary.
        if (command == "same" && args.positional.size() == 2) return Same(args.positional[0], args.positional[1]);
        if (args.positional.empty()) throw std::runtime_error(kUsage);
        // The component is static, so it outlives unit and stays loaded until the process ends.
        static const auhost::Component component(args.positional[0]);
        auhost::Unit unit(component, args.entry ? auhost::OpenPath::kEntry : auhost::OpenPath::kFactory);
        if (command == "info") return Info(unit);
        // An unknown command still opens the unit before printing usage and exiting 2.
        if (command == "render") return RenderCommand(unit, args);
        std::cerr << kUsage;
        return 2;
    } catch (const std::exception& e) {
        // Every failure, including a component's error status raised by Check, ends here with exit
        // 1.
        std::cerr << "auhost: " << e.what() << "\n";
        return 1;
    }
}
