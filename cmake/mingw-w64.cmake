# Cross-build for Windows x86-64 with Debian's MinGW-w64 (posix thread model: the win32 model of
# this GCC has no std::mutex). The C++ runtime and winpthread are linked statically, since a DLL
# that needs the shared MinGW runtime fails to load in hosts (and under wine) that lack it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# MinGW's math.h hides M_PI and friends in strict standard mode unless asked for them.
set(CMAKE_C_FLAGS_INIT "-D_USE_MATH_DEFINES")
set(CMAKE_CXX_FLAGS_INIT "-D_USE_MATH_DEFINES")

set(_brenvale_static_runtime "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_brenvale_static_runtime}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_brenvale_static_runtime}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_brenvale_static_runtime}")

# Header-only libraries come from the build machine, without putting its /usr/include (glibc
# headers) on the cross compiler's path.
set(nlohmann_json_DIR "${CMAKE_CURRENT_LIST_DIR}/mingw-w64/nlohmann_json" CACHE PATH "" FORCE)
