#pragma once
// The Audio Unit version 2 and Component Manager binary interface, as far as this framework uses it:
// our own declarations of the numbers and records a host and a component exchange.
#include <cstdint>

namespace au {

using OSStatus = int32_t;
using PropertyID = uint32_t;
using Scope = uint32_t;
using Element = uint32_t;
using ParameterID = uint32_t;
using ParameterValue = float;
using RenderActionFlags = uint32_t;
using FourCC = uint32_t;

// Opaque host-side handles.
struct ComponentInstanceRecord;
using ComponentInstance = ComponentInstanceRecord*;  // also the AudioUnit handle

// Status codes.
enum : OSStatus {
    kNoErr = 0,
    kParamErr = -50,
    kMemFullErr = -108,
    kBadComponentSelector = -32766,
    kErrInvalidProperty = -10879,
    kErrInvalidParameter = -10878,
    kErrInvalidElement = -10877,
    kErrNoConnection = -10876,
    kErrFailedInitialization = -10875,
    kErrTooManyFramesToProcess = -10874,
    kErrFormatNotSupported = -10868,
    kErrUninitialized = -10867,
    kErrInvalidScope = -10866,
    kErrPropertyNotWritable = -10865,
    kErrCannotDoInCurrentContext = -10863,
    kErrInvalidPropertyValue = -10851,
    kErrInitialized = -10849,
};

// Scopes.
enum : Scope { kScopeGlobal = 0, kScopeInput = 1, kScopeOutput = 2 };

// Method selectors of the plug-in interface's lookup function and the Component Manager.
enum : int16_t {
    kSelectInitialize = 1,
    kSelectUninitialize = 2,
    kSelectGetPropertyInfo = 3,
    kSelectGetProperty = 4,
    kSelectSetProperty = 5,
    kSelectGetParameter = 6,
    kSelectSetParameter = 7,
    kSelectReset = 9,
    kSelectAddPropertyListener = 10,
    kSelectRemovePropertyListener = 11,
    kSelectRender = 14,
    kSelectAddRenderNotify = 15,
    kSelectRemoveRenderNotify = 16,
    kSelectScheduleParameters = 17,
    kSelectRemovePropertyListenerWithUserData = 18,
    kSelectMIDIEvent = 0x0101,
    kSelectSysEx = 0x0102,
    // Component Manager selectors.
    kComponentOpen = -1,
    kComponentClose = -2,
    kComponentCanDo = -3,
    kComponentVersion = -4,
};

// Property identifiers.
enum : PropertyID {
    kPropClassInfo = 0,
    kPropSampleRate = 2,
    kPropParameterList = 3,
    kPropParameterInfo = 4,
    kPropStreamFormat = 8,
    kPropElementCount = 11,
    kPropLatency = 12,
    kPropSupportedNumChannels = 13,
    kPropMaximumFramesPerSlice = 14,
    kPropParameterValueStrings = 16,
    kPropTailTime = 20,
    kPropBypassEffect = 21,
    kPropSetRenderCallback = 23,
    kPropFactoryPresets = 24,
    kPropContextName = 25,
    kPropInPlaceProcessing = 29,
    kPropCocoaUI = 31,
    kPropPresentPreset = 36,
    kPropHostIdentifier = 46,
    // The framework's private property: the address of the plug-in object.
    kPropPlugInObject = 0xFFFFFF9B,  // -101
};

// Render action flags.
enum : RenderActionFlags {
    kRenderPreRender = 1u << 2,
    kRenderPostRender = 1u << 3,
    kRenderOutputIsSilence = 1u << 4,
};

// Component identity.
constexpr FourCC kTypeEffect = 0x61756678;  // 'aufx'

struct ComponentDescription {
    FourCC componentType;
    FourCC componentSubType;
    FourCC componentManufacturer;
    uint32_t componentFlags;
    uint32_t componentFlagsMask;
};

// Audio data: 32-bit float, one buffer per channel (non-interleaved).
constexpr FourCC kFormatLinearPCM = 0x6C70636D;  // 'lpcm'
enum : uint32_t { kFormatFlagIsFloat = 1u << 0, kFormatFlagIsPacked = 1u << 3, kFormatFlagIsNonInterleaved = 1u << 5 };

struct StreamBasicDescription {
    double sampleRate;
    FourCC formatID;
    uint32_t formatFlags;
    uint32_t bytesPerPacket;
    uint32_t framesPerPacket;
    uint32_t bytesPerFrame;
    uint32_t channelsPerFrame;
    uint32_t bitsPerChannel;
    uint32_t reserved;
};

struct AudioBuffer {
    uint32_t numberChannels;
    uint32_t dataByteSize;
    void* data;
};

struct AudioBufferList {
    uint32_t numberBuffers;
    AudioBuffer buffers[1];  // numberBuffers entries
};

struct SMPTETime {
    int16_t subframes, subframeDivisor;
    uint32_t counter, type, flags;
    int16_t hours, minutes, seconds, frames;
};

struct TimeStamp {
    double sampleTime;
    uint64_t hostTime;
    double rateScalar;
    uint64_t wordClockTime;
    SMPTETime smpteTime;
    uint32_t flags;
    uint32_t reserved;
};

using RenderCallback = OSStatus (*)(void* refCon, RenderActionFlags* ioActionFlags,
                                    const TimeStamp* timeStamp, uint32_t busNumber,
                                    uint32_t numberFrames, AudioBufferList* ioData);

struct RenderCallbackStruct {
    RenderCallback inputProc;
    void* inputProcRefCon;
};

using PropertyListenerProc = void (*)(void* userData, ComponentInstance unit, PropertyID id,
                                      Scope scope, Element element);

struct ChannelInfo {
    int16_t inChannels;
    int16_t outChannels;
};

// Parameter description.
enum : uint32_t {
    kParamUnitGeneric = 0,
    kParamUnitIndexed = 1,
    kParamUnitBoolean = 2,
    kParamUnitPercent = 3,
    kParamUnitMilliseconds = 24,
    kParamUnitCustomUnit = 26,  // named by ParameterInfo::unitName
};
enum : uint32_t {
    kParamFlagCFNameRelease = 1u << 4,
    kParamFlagValuesHaveStrings = 1u << 21,
    kParamFlagDisplayLogarithmic = 1u << 22,
    kParamFlagIsHighResolution = 1u << 23,
    kParamFlagHasCFNameString = 1u << 27,
    kParamFlagIsReadable = 1u << 30,
    kParamFlagIsWritable = 1u << 31,
};

class String;
class Object;
class Array;
class Dictionary;

struct ParameterInfo {
    char name[52];
    String* unitName;      // a custom unit's name, held by the unit: the caller does not release it
    uint32_t clumpID;
    String* cfNameString;  // released by the caller when kParamFlagCFNameRelease is set
    uint32_t unit;
    float minValue;
    float maxValue;
    float defaultValue;
    uint32_t flags;
};

enum : uint32_t { kParamEventImmediate = 1, kParamEventRamped = 2 };

struct ParameterEvent {
    Scope scope;
    Element element;
    ParameterID parameter;
    uint32_t eventType;
    union {
        struct {
            int32_t startBufferOffset;
            uint32_t durationInFrames;
            float startValue;
            float endValue;
        } ramp;
        struct {
            uint32_t bufferOffset;
            float value;
        } immediate;
    } eventValues;
};

// What a unit tells the host's event listeners (the audio toolbox's event notification).
enum : uint32_t {
    kEventParameterValueChange = 0,
    kEventBeginParameterChangeGesture = 1,
    kEventEndParameterChangeGesture = 2,
    kEventPropertyChange = 3,
};

struct EventParameter {
    ComponentInstance audioUnit;
    ParameterID parameterID;
    Scope scope;
    Element element;
};

struct EventProperty {
    ComponentInstance audioUnit;
    PropertyID propertyID;
    Scope scope;
    Element element;
};

struct Event {
    uint32_t eventType;
    union {
        EventParameter parameter;  // the value and gesture events
        EventProperty property;
    } argument;
};

struct Preset {
    int32_t presetNumber;
    String* presetName;  // GetProperty hands out a reference the caller releases
};

struct CocoaViewInfo {
    String* bundleLocation;  // the component bundle's folder
    String* viewClass[1];
};

struct HostIdentifier {
    String* hostName;
    uint32_t hostVersion;
};

// The Audio Component plug-in interface: the first four words of a component's record.
using MethodFunction = void*;  // cast to the selector's prototype before the call
struct PlugInInterface {
    OSStatus (*open)(void* self, ComponentInstance instance);
    OSStatus (*close)(void* self);
    MethodFunction (*lookup)(int16_t selector);
    void* reserved;
};

using FactoryFunction = PlugInInterface* (*)(const ComponentDescription* description);

// The Component Manager's parameter block: the call's arguments in reverse order (the last one
// first), each widened to a long, followed by the component instance.
#pragma pack(push, 2)
struct ComponentParameters {
    uint8_t flags;
    uint8_t paramSize;  // bytes of arguments, instance excluded
    int16_t what;       // selector
    uint32_t padding;
    long params[1];
};
#pragma pack(pop)

using ComponentEntryFunction = OSStatus (*)(ComponentParameters* params, void* storage);

// Prototypes of the method functions the lookup returns (self: the component's record).
using InitializeProc = OSStatus (*)(void* self);
using UninitializeProc = OSStatus (*)(void* self);
using GetPropertyInfoProc = OSStatus (*)(void* self, PropertyID id, Scope scope, Element element,
                                         uint32_t* outDataSize, uint8_t* outWritable);
using GetPropertyProc = OSStatus (*)(void* self, PropertyID id, Scope scope, Element element,
                                     void* outData, uint32_t* ioDataSize);
using SetPropertyProc = OSStatus (*)(void* self, PropertyID id, Scope scope, Element element,
                                     const void* inData, uint32_t inDataSize);
using GetParameterProc = OSStatus (*)(void* self, ParameterID id, Scope scope, Element element,
                                      ParameterValue* outValue);
using SetParameterProc = OSStatus (*)(void* self, ParameterID id, Scope scope, Element element,
                                      ParameterValue value, uint32_t bufferOffsetInFrames);
using ResetProc = OSStatus (*)(void* self, Scope scope, Element element);
using AddPropertyListenerProc = OSStatus (*)(void* self, PropertyID id, PropertyListenerProc proc,
                                             void* userData);
using RemovePropertyListenerProc = OSStatus (*)(void* self, PropertyID id, PropertyListenerProc proc);
using RemovePropertyListenerWithUserDataProc = OSStatus (*)(void* self, PropertyID id,
                                                            PropertyListenerProc proc, void* userData);
using RenderProc = OSStatus (*)(void* self, RenderActionFlags* ioActionFlags, const TimeStamp* timeStamp,
                                uint32_t outputBusNumber, uint32_t numberFrames, AudioBufferList* ioData);
using AddRenderNotifyProc = OSStatus (*)(void* self, RenderCallback proc, void* userData);
using RemoveRenderNotifyProc = OSStatus (*)(void* self, RenderCallback proc, void* userData);
using ScheduleParametersProc = OSStatus (*)(void* self, const ParameterEvent* events, uint32_t numEvents);

}  // namespace au
