#pragma once
// The channel layout records of effSetSpeakerArrangement / effGetSpeakerArrangement.
#include <cstddef>
#include <cstdint>

namespace vst2 {

enum SpeakerArrangementType : int32_t {
    kSpeakerArrUserDefined = -2,
    kSpeakerArrEmpty = -1,
    kSpeakerArrMono = 0,
    kSpeakerArrStereo = 1,
};

enum SpeakerType : int32_t {
    kSpeakerM = 0,
    kSpeakerL = 1,
    kSpeakerR = 2,
};

struct SpeakerProperties {
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[64];
    int32_t type;
    char future[28];
};
static_assert(sizeof(SpeakerProperties) == 112, "SpeakerProperties layout");

// Hosts allocate as many speaker entries as they need; eight is the declared minimum.
struct SpeakerArrangement {
    int32_t type;
    int32_t numChannels;
    SpeakerProperties speakers[8];
};
static_assert(offsetof(SpeakerArrangement, numChannels) == 4, "SpeakerArrangement layout");
static_assert(offsetof(SpeakerArrangement, speakers) == 8, "SpeakerArrangement layout");

}  // namespace vst2
