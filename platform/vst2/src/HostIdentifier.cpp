#include "HostIdentifier.h"

#include <cctype>
#include <string>

namespace vst2wrap {

// Only the host the plug-in treats specially is told apart; all others are unknown.
int LookUpHost(const char* hostName) {
    if (!hostName) return kHostUnknown;
    std::string lower(hostName);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("logic") != std::string::npos) return kHostLogic;
    return kHostUnknown;
}

}  // namespace vst2wrap
