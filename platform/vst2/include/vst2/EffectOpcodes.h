#pragma once
// Requests a host sends through AEffect::dispatcher. Values are fixed by the binary interface;
// the ones marked "legacy" are from before 2.4 and only listed so the numbering stays readable.
#include <cstdint>

namespace vst2 {

enum EffectOpcode : int32_t {
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,               // value: program index
    effGetProgram = 3,               // returns the current program
    effSetProgramName = 4,           // ptr: text of the new name
    effGetProgramName = 5,           // ptr: buffer for the current program's name
    effGetParamLabel = 6,            // index: parameter; ptr: buffer for the unit text
    effGetParamDisplay = 7,          // index: parameter; ptr: buffer for the value text
    effGetParamName = 8,             // index: parameter; ptr: buffer for the name
    effGetVu = 9,                    // legacy
    effSetSampleRate = 10,           // opt: rate
    effSetBlockSize = 11,            // value: largest block
    effMainsChanged = 12,            // value: 0 off, 1 on
    effEditGetRect = 13,             // ptr: ERect** to fill
    effEditOpen = 14,                // ptr: parent window
    effEditClose = 15,
    effEditDraw = 16,                // legacy
    effEditMouse = 17,               // legacy
    effEditKey = 18,                 // legacy
    effEditIdle = 19,
    effEditTop = 20,                 // legacy
    effEditSleep = 21,               // legacy
    effIdentify = 22,                // legacy
    effGetChunk = 23,                // index: 0 bank, else program; ptr: void** to fill; returns size
    effSetChunk = 24,                // index: 0 bank, else program; value: size; ptr: data
    effProcessEvents = 25,
    effCanBeAutomated = 26,          // index: parameter
    effString2Parameter = 27,        // index: parameter; ptr: text
    effGetNumProgramCategories = 28, // legacy
    effGetProgramNameIndexed = 29,   // index: program; ptr: buffer
    effCopyProgram = 30,             // legacy
    effConnectInput = 31,            // legacy
    effConnectOutput = 32,           // legacy
    effGetInputProperties = 33,      // index: pin; ptr: PinProperties*
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effGetCurrentPosition = 36,      // legacy
    effGetDestinationBuffer = 37,    // legacy
    effOfflineNotify = 38,
    effOfflinePrepare = 39,
    effOfflineRun = 40,
    effProcessVarIo = 41,
    effSetSpeakerArrangement = 42,   // value: input arrangement*, ptr: output arrangement*
    effSetBlockSizeAndSampleRate = 43,  // legacy
    effSetBypass = 44,               // value: 1 bypass
    effGetEffectName = 45,           // ptr: buffer
    effGetErrorText = 46,            // legacy
    effGetVendorString = 47,         // ptr: buffer
    effGetProductString = 48,        // ptr: buffer
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,                   // ptr: capability text; returns 1 yes, -1 no, 0 unknown
    effGetTailSize = 52,
    effIdle = 53,                    // legacy
    effGetIcon = 54,                 // legacy
    effSetViewPosition = 55,         // legacy
    effGetParameterProperties = 56, // index: parameter; ptr: ParameterProperties*
    effKeysRequired = 57,            // legacy
    effGetVstVersion = 58,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effGetMidiProgramName = 62,
    effGetCurrentMidiProgram = 63,
    effGetMidiProgramCategory = 64,
    effHasMidiProgramsChanged = 65,
    effGetMidiKeyName = 66,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effGetSpeakerArrangement = 69,
    effShellGetNextPlugin = 70,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetTotalSampleToProcess = 73,
    effSetPanLaw = 74,
    effBeginLoadBank = 75,
    effBeginLoadProgram = 76,
    effSetProcessPrecision = 77,     // value: ProcessPrecision
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79,
};

}  // namespace vst2
