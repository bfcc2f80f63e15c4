#pragma once
// The test hosts' command lines: a command, positional arguments, "--name value" options and
// value-less flags.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "vst2host/Render.h"

namespace vst2host {

struct CommandLine {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    std::set<std::string> flags;

    // Reads argv from index 2 (after the program and the command); `flagNames` take no value.
    // Throws std::runtime_error when an option lacks its value.
    CommandLine(int argc, char** argv, const std::set<std::string>& flagNames = {});
    // The last value given for the option, or the fallback.
    std::string Get(const std::string& name, const std::string& fallback = "") const;
    bool Has(const std::string& flag) const { return flags.count(flag) != 0; }
    // Every "--param I=V": a normalized value for a parameter given by index or name.
    std::vector<ParamSetting> Params() const;
};

}  // namespace vst2host
