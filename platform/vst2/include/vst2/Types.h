#pragma once
// The small records and enumerations that travel through the dispatcher.
#include <cstddef>
#include <cstdint>

namespace vst2 {

// Text buffer sizes (bytes, NUL included) that the interface guarantees the plug-in.
constexpr int kMaxProgNameLen = 24;
constexpr int kMaxParamStrLen = 8;
constexpr int kMaxVendorStrLen = 64;
constexpr int kMaxProductStrLen = 64;
constexpr int kMaxEffectNameLen = 32;
constexpr int kMaxLabelLen = 64;
constexpr int kMaxShortLabelLen = 8;

// Answer of effGetPlugCategory.
enum PlugCategory : int32_t {
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
    kPlugCategAnalysis = 3,
    kPlugCategMastering = 4,
    kPlugCategSpacializer = 5,
    kPlugCategRoomFx = 6,
    kPlugSurroundFx = 7,
    kPlugCategRestoration = 8,
    kPlugCategOfflineProcess = 9,
    kPlugCategShell = 10,
    kPlugCategGenerator = 11,
};

// Value of effSetProcessPrecision.
enum ProcessPrecision : int32_t {
    kProcessPrecision32 = 0,
    kProcessPrecision64 = 1,
};

// The editor rectangle handed out by effEditGetRect.
struct ERect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};
static_assert(sizeof(ERect) == 8, "ERect layout");

enum PinFlags : int32_t {
    kPinIsActive = 1 << 0,
    kPinIsStereo = 1 << 1,
    kPinUseSpeaker = 1 << 2,
};

// Filled by effGetInputProperties / effGetOutputProperties.
struct PinProperties {
    char label[kMaxLabelLen];
    int32_t flags;
    int32_t arrangementType;
    char shortLabel[kMaxShortLabelLen];
    char future[48];
};
static_assert(offsetof(PinProperties, flags) == 64, "PinProperties layout");
static_assert(offsetof(PinProperties, shortLabel) == 72, "PinProperties layout");
static_assert(sizeof(PinProperties) == 128, "PinProperties layout");

enum ParameterFlags : int32_t {
    kParameterIsSwitch = 1 << 0,
    kParameterUsesIntegerMinMax = 1 << 1,
    kParameterUsesFloatStep = 1 << 2,
    kParameterUsesIntStep = 1 << 3,
    kParameterSupportsDisplayIndex = 1 << 4,
    kParameterSupportsDisplayCategory = 1 << 5,
    kParameterCanRamp = 1 << 6,
};

// Filled by effGetParameterProperties: how a host's generic editor shows one parameter.
struct ParameterProperties {
    float stepFloat;       // steps in normalized units, with kParameterUsesFloatStep
    float smallStepFloat;
    float largeStepFloat;
    char label[kMaxLabelLen];  // what the host shows as the parameter's name
    int32_t flags;             // ParameterFlags
    int32_t minInteger;        // with kParameterUsesIntegerMinMax; hosts take it as setParameter's range
    int32_t maxInteger;
    int32_t stepInteger;       // with kParameterUsesIntStep
    int32_t largeStepInteger;
    char shortLabel[kMaxShortLabelLen];
    int16_t displayIndex;      // with kParameterSupportsDisplayIndex
    int16_t category;          // with kParameterSupportsDisplayCategory, 1-based
    int16_t numParametersInCategory;
    int16_t reserved;
    char categoryLabel[24];
    char future[16];
};
static_assert(offsetof(ParameterProperties, label) == 12, "ParameterProperties layout");
static_assert(offsetof(ParameterProperties, flags) == 76, "ParameterProperties layout");
static_assert(offsetof(ParameterProperties, shortLabel) == 96, "ParameterProperties layout");
static_assert(offsetof(ParameterProperties, displayIndex) == 104, "ParameterProperties layout");
static_assert(offsetof(ParameterProperties, categoryLabel) == 112, "ParameterProperties layout");
static_assert(sizeof(ParameterProperties) == 152, "ParameterProperties layout");

}  // namespace vst2
