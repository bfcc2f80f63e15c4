#pragma once
// Requests a plug-in sends through the host callback. Values are fixed by the binary interface.
#include <cstdint>

namespace vst2 {

enum HostOpcode : int32_t {
    audioMasterAutomate = 0,          // index: parameter, opt: normalized value
    audioMasterVersion = 1,           // returns the host's interface version (2400)
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterIOChanged = 13,        // numInputs/numOutputs/initialDelay changed
    audioMasterSizeWindow = 15,       // index: width, value: height
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetInputLatency = 18,
    audioMasterGetOutputLatency = 19,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetAutomationState = 24,
    audioMasterGetVendorString = 32,  // ptr: buffer
    audioMasterGetProductString = 33, // ptr: buffer
    audioMasterGetVendorVersion = 34,
    audioMasterVendorSpecific = 35,
    audioMasterCanDo = 37,            // ptr: capability text
    audioMasterGetLanguage = 38,
    audioMasterGetDirectory = 41,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,        // index: parameter
    audioMasterEndEdit = 44,          // index: parameter
    audioMasterOpenFileSelector = 45,
    audioMasterCloseFileSelector = 46,
};

}  // namespace vst2
