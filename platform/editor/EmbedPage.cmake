# editor_embed_page(<target> DIR <page folder> NAMESPACE <ns> [DEPENDS <files>...])
# Creates a static library <target> holding the folder's index.html, with everything it references
# inlined, as a base64 constant. Include "<target>.h" for the declarations. Rebuilt whenever a file
# of the folder, or one of DEPENDS (files it references from outside), changes; the inlined document
# is left beside the generated source for inspection.
function(editor_embed_page target)
  cmake_parse_arguments(ARG "" "DIR;NAMESPACE" "DEPENDS" ${ARGN})
  get_property(tool GLOBAL PROPERTY EDITOR_EMBED_PAGE_COMMAND)
  get_property(tool_target GLOBAL PROPERTY EDITOR_EMBED_PAGE_DEPENDS)
  file(GLOB_RECURSE page_files CONFIGURE_DEPENDS ${ARG_DIR}/*)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_gen)
  file(MAKE_DIRECTORY ${out_dir})
  add_custom_command(
    OUTPUT ${out_dir}/${target}.cpp ${out_dir}/${target}.h ${out_dir}/${target}.html
    COMMAND ${tool} ${ARG_DIR}/index.html ${out_dir}/${target}.cpp ${out_dir}/${target}.h
            ${ARG_NAMESPACE} ${out_dir}/${target}.html
    DEPENDS ${tool_target} ${page_files} ${ARG_DEPENDS}
    COMMENT "Embedding the page of ${ARG_DIR}"
    VERBATIM)
  add_library(${target} STATIC ${out_dir}/${target}.cpp)
  target_include_directories(${target} PUBLIC ${out_dir})
endfunction()
