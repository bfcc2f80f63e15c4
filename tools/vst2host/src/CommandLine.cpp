/*
 * Splits the arguments after the first two into flags, option-value pairs and positional words,
 * keeping option order so repeated options can be read back.
 */
#include "vst2host/CommandLine.h"

#include <stdexcept>

namespace vst2host {

CommandLine::CommandLine(int argc, char** argv, const std::set<std::string>& flagNames) {
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (flagNames.count(a)) {
            flags.insert(a);
        } else if (a.rfind("--", 0) == 0) {
            if (i + 1 >= argc) throw std::runtime_error("missing value for " + a);
            options.emplace_back(a, argv[++i]);
        } else {
            positional.push_back(a);
        }
    }
}

std::string CommandLine::Get(const std::string& name, const std::string& fallback) const {
    std::string v = fallback;
    // Scanning all options lets the last occurrence win.
    for (const auto& o : options)
        if (o.first == name) v = o.second;
    return v;
}

std::vector<ParamSetting> CommandLine::Params() const {
    std::vector<ParamSetting> params;
    for (const auto& opt : options) {
        if (opt.first != "--param") continue;
        // Splitting at the last '=' lets a name contain '='; an all-digit key such as 3 in 3=0.5
        // is an index, anything else a name.
        const size_t eq = opt.second.rfind('=');
        if (eq == std::string::npos) throw std::runtime_error("--param takes I=V");
        ParamSetting p;
        const std::string key = opt.second.substr(0, eq);
        p.value = std::stof(opt.second.substr(eq + 1));
        if (!key.empty() && key.find_first_not_of("0123456789") == std::string::npos)
            p.index = std::stoi(key);
        else
            p.name = key;
        params.push_back(p);
    }
    return params;
}

}  // namespace vst2host
