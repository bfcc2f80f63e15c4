#pragma once
#include "aax/AAX.h"
#include "aax/AAX_IComponentDescriptor.h"

// One effect: its names, categories, variants (one processing component each) and procedures.
class AAX_IEffectDescriptor {
public:
    virtual ~AAX_IEffectDescriptor() = default;
    virtual AAX_IComponentDescriptor* NewComponentDescriptor() = 0;  // nullptr: none to give
    virtual AAX_Result AddComponent(AAX_IComponentDescriptor* component) = 0;
    virtual AAX_Result AddName(const char* name) = 0;
    virtual AAX_Result AddCategory(uint32_t category) = 0;
    virtual AAX_Result AddProcPtr(AAX_CCreateProc proc, AAX_EProcPtrID id) = 0;
};
