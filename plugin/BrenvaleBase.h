#pragma once

// The framework class Brenvale derives from. Each format's plug-in library (plugin/CMakeLists.txt)
// defines exactly one of these macros for itself and everything that links it.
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
#error "No plug-in format selected: link one of the plug-in libraries (plugin, plugin_<format>)"
#endif
