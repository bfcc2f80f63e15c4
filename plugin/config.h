#pragma once

#include "Config.h"

// Product identity and the configuration handed to the format base class.
namespace brenvale {

constexpr int kNumParams = 13;
constexpr int kNumPresets = 25;
constexpr const char* kPluginName = "Brenvale";
constexpr const char* kMfrName = "Tallmor";
constexpr int kVersion = 0x00010000;  // 1.0.0
constexpr const char* kVersionText = "1.0.0";
constexpr int kUniqueID = FourCharCode("ZIva");
constexpr int kMfrID = FourCharCode("Tlmr");
constexpr int kEditorWidth = 800;
constexpr int kEditorHeight = 600;
// A state this plug-in writes is at most 752 bytes and a bank of 25 at most 25,308 (each entry a
// 255-byte name, its length and flag, and such a state). 1 MiB, the preset files' cap, is far
// beyond both and carries any state a preset file can, yet bounds what a damaged or hostile
// session costs the host's thread to refuse. A bank gets the same cap rather than 25 times it:
// reading costs by the byte, and no real bank comes near it.
constexpr int kMaxStateBytes = 1024 * 1024;

inline Config MakeConfig() {
    Config c;
    c.nParams = kNumParams;
    c.nPresets = kNumPresets;
    c.channelIOStr = "1-1 2-2";
    c.pluginName = kPluginName;
    c.productName = kPluginName;
    c.mfrName = kMfrName;
    c.vendorVersion = kVersion;
    c.uniqueID = kUniqueID;
    c.mfrID = kMfrID;
    c.latency = 0;
    c.plugDoesMidiIn = false;
    c.plugDoesMidiOut = false;
    c.plugDoesMPE = false;
    c.plugDoesChunks = true;
    c.maxStateBytes = kMaxStateBytes;
    c.plugType = 0;
    c.plugHasUI = true;
    c.plugWidth = kEditorWidth;
    c.plugHeight = kEditorHeight;
    c.plugMinWidth = 400;
    c.plugMaxWidth = 1600;
    c.plugMinHeight = 300;
    c.plugMaxHeight = 1200;
    c.plugHostResize = true;
#if defined(__APPLE__)
    c.bundleID = "com.tallmor.audiounit.Brenvale";
#endif
    return c;
}

}  // namespace brenvale
