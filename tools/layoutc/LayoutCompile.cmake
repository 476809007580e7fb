# playroom_compile_layouts(TARGET <name> SOURCE_DIR <dir> OUTPUT_DIR <dir>
#                          [RESOURCE_DIRS <dir>...])
#
# Compiles every *.layout.json under SOURCE_DIR into OUTPUT_DIR with the same relative path
# and the extension .ccbi ("home/menu.layout.json" -> "<OUTPUT_DIR>/home/menu.ccbi"), and
# makes <name> a target (built by default) that depends on all of them. Each file is rebuilt
# when its source, the layout compiler, or any embedded source it read changes (layoutc writes
# a dependency file). New sources are picked up at the next build (CONFIGURE_DEPENDS).
# Embedded references ("effect/star.ccbi") are looked up as sources under SOURCE_DIR, then as
# built files under each of RESOURCE_DIRS.
function(playroom_compile_layouts)
    cmake_parse_arguments(L "" "TARGET;SOURCE_DIR;OUTPUT_DIR" "RESOURCE_DIRS" ${ARGN})
    if(NOT L_TARGET OR NOT L_SOURCE_DIR OR NOT L_OUTPUT_DIR)
        message(FATAL_ERROR "playroom_compile_layouts needs TARGET, SOURCE_DIR and OUTPUT_DIR")
    endif()
    get_filename_component(source_dir "${L_SOURCE_DIR}" ABSOLUTE)
    get_filename_component(output_dir "${L_OUTPUT_DIR}" ABSOLUTE
                           BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
    set(resource_args)
    foreach(dir IN LISTS L_RESOURCE_DIRS)
        get_filename_component(dir "${dir}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
        list(APPEND resource_args --resources "${dir}")
    endforeach()

    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE "${source_dir}"
         "${source_dir}/*.layout.json")
    list(SORT sources)
    set(outputs)
    foreach(relative IN LISTS sources)
        string(REGEX REPLACE "\\.layout\\.json$" ".ccbi" relative_output "${relative}")
        set(output "${output_dir}/${relative_output}")
        set(depfile "${CMAKE_CURRENT_BINARY_DIR}/layoutc-deps/${L_TARGET}/${relative_output}.d")
        add_custom_command(
            OUTPUT "${output}"
            COMMAND layoutc --root "${source_dir}" ${resource_args} --depfile "${depfile}"
                    -o "${output}" "${source_dir}/${relative}"
            DEPENDS layoutc "${source_dir}/${relative}"
            DEPFILE "${depfile}"
            COMMENT "Compiling layout ${relative}"
            VERBATIM)
        list(APPEND outputs "${output}")
    endforeach()
    add_custom_target(${L_TARGET} ALL DEPENDS ${outputs})
endfunction()
