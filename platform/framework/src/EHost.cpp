/*
 * Maps a host name to a host code: any name containing "logic", in any letter case, gives
 * kHostLogic.
 */
#include "EHost.h"

#include <cctype>
#include <string>

EHost LookUpHost(const char* hostName) {
    // A null name gives kHostUnknown, as does any name without that word.
    if (!hostName) return kHostUnknown;
    std::string lower(hostName);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("logic") != std::string::npos) return kHostLogic;
    return kHostUnknown;
}
