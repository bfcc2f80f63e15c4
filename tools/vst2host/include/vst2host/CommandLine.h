#pragma once
// The test hosts' command lines: "tool COMMAND positional... --option value... --flag...".
#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vst2host {

struct Args {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> flags;  // the given ones among those that take no value

    // argv[1] is the command; throws std::runtime_error when an option lacks its value.
    Args(int argc, char** argv, std::initializer_list<const char*> valueless) {
        for (int i = 2; i < argc; ++i) {
            const std::string a = argv[i];
            if (std::find(valueless.begin(), valueless.end(), a) != valueless.end()) {
                flags.push_back(a);
            } else if (a.rfind("--", 0) == 0) {
                if (i + 1 >= argc) throw std::runtime_error("missing value for " + a);
                options.emplace_back(a, argv[++i]);
            } else {
                positional.push_back(a);
            }
        }
    }
    bool Has(const std::string& flag) const { return std::find(flags.begin(), flags.end(), flag) != flags.end(); }
    // The last value given for the option, or the fallback.
    std::string Get(const std::string& name, const std::string& fallback = "") const {
        std::string v = fallback;
        for (const auto& o : options)
            if (o.first == name) v = o.second;
        return v;
    }
};

}  // namespace vst2host
