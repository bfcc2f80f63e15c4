# The plug-in formats one build makes (BRENVALE_FORMATS). "plain" is the format-free framework base
# that the layer tests and benchmarks use; vst2, aax and au are the products. The plug-in class
# derives from its format's wrapper (plugin/BrenvaleBase.h), so every target that holds the class is
# made once per format, named with the suffix "_<format>" (none for plain): plugin, plugin_vst2, ...
# Everything below the plug-in class is compiled once.
set(brenvale_known_formats plain vst2 aax au)

# The Audio Unit's view is Objective-C++ against Cocoa: the system's on macOS, GNUstep (with g++;
# its headers do not compile with clang here) on Linux.
set(brenvale_default_formats plain vst2 aax)
if(APPLE)
  list(APPEND brenvale_default_formats au)
elseif(UNIX AND NOT CMAKE_CROSSCOMPILING AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  find_program(GNUSTEP_CONFIG gnustep-config)
  if(GNUSTEP_CONFIG)
    list(APPEND brenvale_default_formats au)
  endif()
endif()
set(BRENVALE_FORMATS "${brenvale_default_formats}" CACHE STRING
    "Plug-in formats to build (plain, vst2, aax, au); default: every one this machine can build")
foreach(format ${BRENVALE_FORMATS})
  if(NOT format IN_LIST brenvale_known_formats)
    message(FATAL_ERROR "BRENVALE_FORMATS: unknown format '${format}' (known: ${brenvale_known_formats})")
  endif()
endforeach()
# A build folder configured when one build made one format (BRENVALE_FORMAT) would now make every
# format while its cache still names one: say so rather than leave it to be noticed.
if(DEFINED CACHE{BRENVALE_FORMAT})
  message(FATAL_ERROR "BRENVALE_FORMAT is gone: every build makes the formats in BRENVALE_FORMATS "
                      "(reconfigure with -UBRENVALE_FORMAT)")
endif()

# The tests that hold the plug-in class without depending on its format (plugin, chain and editor
# tests, instance creation, the replays of the format-free fuzz readers) are built on each of these
# formats' class; every format's own tests are built with the format.
set(BRENVALE_TEST_FORMATS "" CACHE STRING
    "Formats whose class the format-neutral plug-in tests are built on; empty: every built format")
set(brenvale_test_formats ${BRENVALE_TEST_FORMATS})
if(NOT brenvale_test_formats)
  set(brenvale_test_formats ${BRENVALE_FORMATS})
endif()
foreach(format ${brenvale_test_formats})
  if(NOT format IN_LIST BRENVALE_FORMATS)
    message(FATAL_ERROR "BRENVALE_TEST_FORMATS: '${format}' is not one of the built formats (${BRENVALE_FORMATS})")
  endif()
endforeach()
message(STATUS "Plug-in formats: ${BRENVALE_FORMATS}; format-neutral tests on: ${brenvale_test_formats}")

# <out> = the target-name suffix of <format>'s variant of a per-format target.
function(brenvale_format_suffix out format)
  if(format STREQUAL "plain")
    set(${out} "" PARENT_SCOPE)
  else()
    set(${out} "_${format}" PARENT_SCOPE)
  endif()
endfunction()

# <out> = the prefix of the test names of <format>'s variant of a per-format test: none for plain
# (its tests keep their names), "<format>." for the others.
function(brenvale_format_test_prefix out format)
  brenvale_format_suffix(suffix ${format})
  string(REGEX REPLACE "^_(.+)$" "\\1." prefix "${suffix}")
  set(${out} "${prefix}" PARENT_SCOPE)
endfunction()

# A format binary exports exactly what the linker version script <map> lists and leaves no symbol
# undefined (ELF platforms).
function(brenvale_exports_only target map)
  target_link_options(${target} PRIVATE -Wl,--version-script=${map} -Wl,--no-undefined)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
endfunction()

# brenvale_add_format_tests(<name> SOURCES <file>... FORMAT_LIBS <target>... [LIBS <target>...]
#                           [INCLUDES <dir>...] [DISCOVER <gtest_discover_tests argument>...])
# A GoogleTest executable that holds the plug-in class, once per test format: <name><suffix>,
# linked with each FORMAT_LIBS target's variant of that format (plugin -> plugin_vst2) and with LIBS
# as they are; its tests are registered with the format's test-name prefix.
function(brenvale_add_format_tests name)
  cmake_parse_arguments(arg "" "" "SOURCES;FORMAT_LIBS;LIBS;INCLUDES;DISCOVER" ${ARGN})
  foreach(format ${brenvale_test_formats})
    brenvale_format_suffix(suffix ${format})
    brenvale_format_test_prefix(prefix ${format})
    set(target ${name}${suffix})
    add_executable(${target} ${arg_SOURCES})
    list(TRANSFORM arg_FORMAT_LIBS APPEND "${suffix}" OUTPUT_VARIABLE format_libs)
    target_link_libraries(${target} PRIVATE ${format_libs} ${arg_LIBS})
    target_include_directories(${target} PRIVATE ${arg_INCLUDES})
    gtest_discover_tests(${target} TEST_PREFIX "${prefix}" ${arg_DISCOVER})
  endforeach()
endfunction()
