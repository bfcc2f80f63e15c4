# Fails when the shared library needs a user-interface toolkit: hosts built on GTK 2 abort when GTK 3
# joins their process, so the plug-in leaves GTK and WebKit to its editor process.
execute_process(COMMAND ${READELF} -d ${LIBRARY} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${out}")
foreach(lib ${needed})
  if(lib MATCHES "gtk|gdk|webkit|javascriptcore|glib|gobject|gio-|soup|X11|xcb")
    message(FATAL_ERROR "${LIBRARY} needs a toolkit library: ${lib}")
  endif()
endforeach()
message(STATUS "needed: ${needed}")
