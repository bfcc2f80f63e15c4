#pragma once

// The framework class Brenvale derives from. The build picks the format (BRENVALE_FORMAT in the
// top-level CMake cache), which defines exactly one of these macros.
#if defined(BRENVALE_FORMAT_AU)
#include "IPlugAU.h"
using BrenvaleBase = IPlugAU;
#elif defined(BRENVALE_FORMAT_VST2)
#include "IPlugVST2.h"
using BrenvaleBase = IPlugVST2;
#elif defined(BRENVALE_FORMAT_PLAIN)
#include "IPlugPlain.h"
using BrenvaleBase = IPlugPlain;
#else
#error "No plug-in format selected: set BRENVALE_FORMAT"
#endif
