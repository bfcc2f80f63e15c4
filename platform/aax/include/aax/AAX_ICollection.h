#pragma once
#include "aax/AAX.h"
#include "aax/AAX_IEffectDescriptor.h"

// What a plug-in binary describes to its host: its effects and the package around them. The
// collection owns every descriptor it hands out.
class AAX_ICollection {
public:
    virtual ~AAX_ICollection() = default;
    virtual AAX_IEffectDescriptor* NewDescriptor() = 0;  // nullptr: none to give
    virtual AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor* effect) = 0;
    virtual AAX_Result SetManufacturerName(const char* name) = 0;
    virtual AAX_Result AddPackageName(const char* name) = 0;
    virtual AAX_Result SetPackageVersion(uint32_t version) = 0;
};
