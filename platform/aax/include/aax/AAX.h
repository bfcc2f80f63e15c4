#pragma once
// Our own declarations of the AAX host interface's plain types: results, identifiers, stem
// formats, property numbers, the reverb category and procedure identifiers.
#include <cstdint>

using AAX_Result = int32_t;
using AAX_CTypeID = uint32_t;          // four characters, the first in the most significant byte
using AAX_CPropertyValue = int32_t;
using AAX_CFieldIndex = int32_t;       // a context field: its offset in pointer-sized slots
using AAX_CParamID = const char*;      // parameters are named by text

enum AAX_EError : AAX_Result {
    AAX_SUCCESS = 0,
    AAX_ERROR_INVALID_PARAMETER_ID = -20001,
    AAX_ERROR_NULL_OBJECT = -20004,
    AAX_ERROR_INVALID_CHUNK_INDEX = -20006,
    AAX_ERROR_INVALID_CHUNK_ID = -20007,
    AAX_ERROR_INCORRECT_CHUNK_SIZE = -20008,
    AAX_ERROR_UNIMPLEMENTED = -20010,
    AAX_ERROR_INVALID_ARGUMENT = -20014,
    AAX_ERROR_UNKNOWN_EXCEPTION = -20034,
};

// Channel layouts: the channel count in the low 16 bits.
enum AAX_EStemFormat : uint32_t {
    AAX_eStemFormat_Mono = 0x00000001,
    AAX_eStemFormat_Stereo = 0x00010002,
    AAX_eStemFormat_None = 0xFF9C0000,
};

inline int AAX_StemChannelCount(uint32_t stemFormat) {
    return stemFormat == AAX_eStemFormat_None ? 0 : int(stemFormat & 0xFFFF);
}

// Property numbers of a processing component, as the host reads them.
enum AAX_EProperty : int32_t {
    AAX_eProperty_ManufacturerID = 11,
    AAX_eProperty_ProductID = 12,
    AAX_eProperty_PlugInID_Native = 13,
    AAX_eProperty_PlugInID_AudioSuite = 14,
    AAX_eProperty_InputStemFormat = 51,
    AAX_eProperty_OutputStemFormat = 52,
    AAX_eProperty_LatencyContribution = 56,
    AAX_eProperty_CanBypass = 60,
    AAX_eProperty_VariantMarker = 300,  // set to 1 on every variant the framework describes
    AAX_eProperty_UsesTransport = 306,
    // Numbers of our own: no product here describes hybrid processing.
    AAX_eProperty_HybridInputStemFormat = 400,
    AAX_eProperty_HybridOutputStemFormat = 401,
};

enum AAX_EPlugInCategory : uint32_t { AAX_ePlugInCategory_Reverb = 0x00000008 };

// The procedures an effect registers, by identifier.
enum AAX_EProcPtrID : int32_t {
    AAX_eProcPtrID_Create_EffectParameters = 0,
    AAX_eProcPtrID_Create_EffectGUI = 1,
};
// Returns a new object (AAX_IEffectParameters* or AAX_IEffectGUI*, by identifier) that the caller
// owns and destroys with delete; nullptr when it cannot be made.
using AAX_CCreateProc = void* (*)();
// Renders a list of instances: each element points at one instance's context, whose fields the
// component declared by index.
using AAX_CProcessProc = void (*)(void* const instancesBegin[], const void* instancesEnd);
