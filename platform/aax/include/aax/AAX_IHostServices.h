#pragma once
#include "aax/AAX.h"

// Services the host offers the binary while it is loaded.
class AAX_IHostServices {
public:
    virtual ~AAX_IHostServices() = default;
    virtual AAX_Result HandleAssertFailure(const char* file, int32_t line, const char* condition) = 0;
};
