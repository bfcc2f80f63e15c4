# The build machine's header-only nlohmann JSON, offered to the cross build through a folder that
# holds nothing but the library's own headers.
if(NOT TARGET nlohmann_json::nlohmann_json)
  set(_nlohmann_stage "${CMAKE_BINARY_DIR}/host-headers")
  file(MAKE_DIRECTORY "${_nlohmann_stage}")
  if(NOT EXISTS "${_nlohmann_stage}/nlohmann")
    file(CREATE_LINK /usr/include/nlohmann "${_nlohmann_stage}/nlohmann" SYMBOLIC)
  endif()
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_nlohmann_stage}")
endif()
set(nlohmann_json_FOUND TRUE)
