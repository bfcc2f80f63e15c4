#pragma once

#include <climits>
#include <string>

// The product configuration a plug-in hands to its format base class once, at construction.
struct Config {
    int nParams = 0;
    int nPresets = 0;
    std::string channelIOStr;  // e.g. "1-1 2-2": input-output channel pairs
    std::string pluginName;
    std::string productName;
    std::string mfrName;
    int vendorVersion = 0;  // major << 16 | minor << 8 | patch
    int uniqueID = 0;       // four characters, the first in the most significant byte
    int mfrID = 0;
    int latency = 0;
    bool plugDoesMidiIn = false;
    bool plugDoesMidiOut = false;
    bool plugDoesMPE = false;
    bool plugDoesChunks = false;
    // The most bytes a host may hand over as one state or bank; more is refused unread.
    int maxStateBytes = INT_MAX;
    int plugType = 0;  // 0: effect
    bool plugHasUI = false;
    int plugWidth = 0;
    int plugHeight = 0;
    int plugMinWidth = 0;
    int plugMaxWidth = 0;
    int plugMinHeight = 0;
    int plugMaxHeight = 0;
    bool plugHostResize = false;
    std::string bundleID;
};

// Packs four characters into a 32-bit identifier, the first in the most significant byte.
constexpr int FourCharCode(const char (&s)[5]) {
    return int((unsigned(static_cast<unsigned char>(s[0])) << 24) |
               (unsigned(static_cast<unsigned char>(s[1])) << 16) |
               (unsigned(static_cast<unsigned char>(s[2])) << 8) |
               unsigned(static_cast<unsigned char>(s[3])));
}
