#pragma once

// The framework class Brenvale derives from. The build picks the format (BRENVALE_FORMAT in the
// top-level CMake cache), which defines exactly one of these macros.
#if defined(BRENVALE_FORMAT_AU)
#include "IPlugAU.h"
using BrenvaleBase = IPlugAU;
#elif defined(BRENVALE_FORMAT_VST2)
#include "IPlugVST2.h"
using BrenvaleBase = IPlugVST2;
#elif defined(BRENVALE_FORMAT_AAX)
#include "IPlugAAX.h"
using BrenvaleBase = IPlugAAX;
#elif defined(BRENVALE_FORMAT_PLAIN)
#include "IPlugPlain.h"
using BrenvaleBase = IPlugPlain;
#else
#error "No plug-in format selected: set BRENVALE_FORMAT"
#endif

// AAX hosts pass no parameter through the mapping before the first block: there the first block
// resets because the flag starts set.
#if defined(BRENVALE_FORMAT_AAX)
inline constexpr bool kResetPendingAtConstruction = true;
#else
inline constexpr bool kResetPendingAtConstruction = false;
#endif
