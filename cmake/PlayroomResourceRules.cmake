# Build rules that turn resource sources into packaged resources: SVG artwork into PNG
# pictures (rsvg-convert), sound recipes into WAV or Ogg Vorbis files (sox), video recipes into
# video files (ffmpeg), and plain files copied as they are. Every output is its own build step,
# made again only when its source (or the step's script) changes; an output is written under a
# temporary name and renamed, so a failed step never leaves a half-written file behind.
#
# Every rule adds its outputs to a resource target, made on first use (built by default, and a
# dependency of playroom_resources). Fill one target from one CMakeLists.txt only: the outputs
# and the target must live in the same directory.
#
# --- One file -----------------------------------------------------------------------------
#
# playroom_rasterize_svg(TARGET <t> SOURCE <file.svg> OUTPUT <file.png>
#                        [WIDTH <px> HEIGHT <px>] [OUTPUT_2X <file.png>])
#   The SVG as a PNG of WIDTH x HEIGHT pixels (default: the size the SVG declares), and with
#   OUTPUT_2X a second PNG at twice that size (the double-resolution picture).
#
# playroom_compose_svg(TARGET <t> TEMPLATE <file.svg.in> OUTPUT <file.png>
#                      [OUTPUT_2X <file.png>] [INSERT <NAME> <file>...] [SET <NAME> <text>...])
#   A picture made from a template: each "@NAME@" in it is replaced by the file INSERTed
#   under that name (of an SVG file, what its root element holds) or by the text SET under it,
#   then rasterised at the template's own size (and twice it). Several templates filled
#   with one shared part (one shape description) give pictures that cannot drift apart:
#   line art and its colouring, a character and its menu panel. The step depends on the
#   template and on every inserted file.
#
# playroom_make_sound(TARGET <t> RECIPE <file.sound> OUTPUT <file.wav|file.ogg>)
#   A sound synthesised by sox from a recipe (format below); the output's extension chooses
#   WAV (16-bit PCM) or Ogg Vorbis.
#
# playroom_make_video(TARGET <t> RECIPE <file.video> OUTPUT <file>)
#   A video made by ffmpeg from a recipe (format below); the output's extension chooses the
#   container.
#
# playroom_copy_resource(TARGET <t> SOURCE <file> OUTPUT <file>)
#   The file copied as it is.
#
# --- A whole folder -------------------------------------------------------------------------
# Each maps every matching file under SOURCE_DIR to the same relative path under OUTPUT_DIR.
# Files are found when CMake runs; a new source is picked up by the next build
# (CONFIGURE_DEPENDS). EXCLUDE takes folder names relative to SOURCE_DIR to leave out.
#
# playroom_rasterize_svg_folder(TARGET <t> SOURCE_DIR <dir> OUTPUT_DIR <dir>
#                               [HIGH_RESOLUTION] [LANGUAGES <code>...] [EXCLUDE <folder>...])
#   "<path>/<name>.svg" -> "<OUTPUT_DIR>/<path>/<name>.png" at the SVG's own size; with
#   HIGH_RESOLUTION also "<OUTPUT_DIR>/res-ipadhd/<path>/<name>.png" at twice the size.
#   A sibling "<name>.<code>.svg" (code one of LANGUAGES, default "ko") is the picture for that
#   language: "<OUTPUT_DIR>/res-<code>/<path>/<name>.png", and with HIGH_RESOLUTION
#   "<OUTPUT_DIR>/res-<code>-ipadhd/<path>/<name>.png". Pictures that carry text have one.
#
# playroom_make_sound_folder(TARGET <t> SOURCE_DIR <dir> OUTPUT_DIR <dir> [EXCLUDE ...])
#   "<path>/<name>.<ext>.sound" -> "<OUTPUT_DIR>/<path>/<name>.<ext>" (ext wav or ogg).
#
# playroom_make_video_folder(TARGET <t> SOURCE_DIR <dir> OUTPUT_DIR <dir> [EXCLUDE ...])
#   "<path>/<name>.<ext>.video" -> "<OUTPUT_DIR>/<path>/<name>.<ext>".
#
# playroom_copy_resources(TARGET <t> SOURCE_DIR <dir> OUTPUT_DIR <dir> [PATTERNS <glob>...])
#   Every file matching one of PATTERNS (default "*"; globs relative to SOURCE_DIR, e.g.
#   "*.xml" or "sub/*.txt") copied with its relative path.
#
# --- Sound recipes (*.sound) ----------------------------------------------------------------
# One piece of sound a line, played one after another; "#" starts a comment line. A piece is
# the sox effects that make it from silence, e.g.
#     synth 0.08 sine 1200 fade q 0.002 0.08 0.06 vol 0.7
# A line that starts with "&" is mixed into the piece before it instead of following it.
# "@rate <Hz>" and "@channels <n>" (before the first piece) set the format, 44100 Hz mono by
# default.
#
# --- Video recipes (*.video) ----------------------------------------------------------------
# The ffmpeg arguments before the output file, over as many lines as wanted ("#" comment
# lines), split like a shell command line. "@FONT@" stands for the path of DejaVu Sans Bold.
#
# Tools: rsvg-convert (librsvg2-bin), sox (sox, libsox-fmt-all for Ogg), ffmpeg; installed by
# scripts/bootstrap. A rule whose tool is missing stops the configuration with a message.

set(PLAYROOM_RESOURCE_STEPS_DIR ${CMAKE_CURRENT_LIST_DIR}/resource-steps)

find_program(PLAYROOM_RSVG_CONVERT rsvg-convert)
find_program(PLAYROOM_SOX sox)
find_program(PLAYROOM_FFMPEG ffmpeg)
find_file(PLAYROOM_RESOURCE_FONT DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu
          NO_DEFAULT_PATH)
# The Korean text of *.ko.svg pictures is set in NanumSquareRound (fonts-nanum).
find_file(PLAYROOM_RESOURCE_KOREAN_FONT NanumSquareRoundB.ttf
          PATHS /usr/share/fonts/truetype/nanum NO_DEFAULT_PATH)

# The resource target `name`, made (and hung under playroom_resources) on first use.
function(_playroom_resource_target name)
    if(NOT TARGET ${name})
        add_custom_target(${name} ALL DEPENDS "$<TARGET_PROPERTY:${name},PLAYROOM_OUTPUTS>")
        if(TARGET playroom_resources AND NOT name STREQUAL "playroom_resources")
            add_dependencies(playroom_resources ${name})
        endif()
    endif()
endfunction()

function(_playroom_add_output target output)
    _playroom_resource_target(${target})
    set_property(TARGET ${target} APPEND PROPERTY PLAYROOM_OUTPUTS "${output}")
endfunction()

function(_playroom_require_tool variable package)
    if(NOT ${variable})
        message(FATAL_ERROR "The resource build needs ${package} (scripts/bootstrap installs it)")
    endif()
endfunction()

# A path relative to the current source or binary folder made absolute.
function(_playroom_absolute out path base)
    get_filename_component(result "${path}" ABSOLUTE BASE_DIR "${base}")
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

function(_playroom_relative_to_build out path)
    file(RELATIVE_PATH result "${CMAKE_BINARY_DIR}" "${path}")
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

function(playroom_rasterize_svg)
    cmake_parse_arguments(R "" "TARGET;SOURCE;OUTPUT;WIDTH;HEIGHT;OUTPUT_2X" "" ${ARGN})
    if(NOT R_TARGET OR NOT R_SOURCE OR NOT R_OUTPUT)
        message(FATAL_ERROR "playroom_rasterize_svg needs TARGET, SOURCE and OUTPUT")
    endif()
    if((R_WIDTH AND NOT R_HEIGHT) OR (R_HEIGHT AND NOT R_WIDTH))
        message(FATAL_ERROR "playroom_rasterize_svg: give WIDTH and HEIGHT together")
    endif()
    _playroom_require_tool(PLAYROOM_RSVG_CONVERT librsvg2-bin)
    _playroom_absolute(source "${R_SOURCE}" "${CMAKE_CURRENT_SOURCE_DIR}")
    set(scales 1)
    set(outputs "${R_OUTPUT}")
    if(R_OUTPUT_2X)
        list(APPEND scales 2)
        list(APPEND outputs "${R_OUTPUT_2X}")
    endif()
    foreach(scale output IN ZIP_LISTS scales outputs)
        _playroom_absolute(output "${output}" "${CMAKE_CURRENT_BINARY_DIR}")
        set(size_args -DSCALE=${scale})
        if(R_WIDTH)
            math(EXPR width "${R_WIDTH} * ${scale}")
            math(EXPR height "${R_HEIGHT} * ${scale}")
            list(APPEND size_args -DWIDTH=${width} -DHEIGHT=${height})
        endif()
        _playroom_relative_to_build(shown "${output}")
        add_custom_command(OUTPUT "${output}"
            COMMAND ${CMAKE_COMMAND} -DRSVG=${PLAYROOM_RSVG_CONVERT} -DSOURCE=${source}
                    -DOUT=${output} ${size_args}
                    -P ${PLAYROOM_RESOURCE_STEPS_DIR}/RasterizeSvg.cmake
            DEPENDS "${source}" ${PLAYROOM_RESOURCE_STEPS_DIR}/RasterizeSvg.cmake
            COMMENT "Picture ${shown}"
            VERBATIM)
        _playroom_add_output(${R_TARGET} "${output}")
    endforeach()
endfunction()

function(playroom_compose_svg)
    cmake_parse_arguments(R "" "TARGET;TEMPLATE;OUTPUT;OUTPUT_2X" "INSERT;SET" ${ARGN})
    if(NOT R_TARGET OR NOT R_TEMPLATE OR NOT R_OUTPUT)
        message(FATAL_ERROR "playroom_compose_svg needs TARGET, TEMPLATE and OUTPUT")
    endif()
    _playroom_require_tool(PLAYROOM_RSVG_CONVERT librsvg2-bin)
    _playroom_absolute(template "${R_TEMPLATE}" "${CMAKE_CURRENT_SOURCE_DIR}")
    set(fill_args)
    set(inserted)
    foreach(kind INSERT SET)
        set(pairs ${R_${kind}})
        while(pairs)
            unset(value)
            list(POP_FRONT pairs name value)
            if(NOT name MATCHES "^[A-Z0-9_]+$" OR NOT DEFINED value)
                message(FATAL_ERROR "playroom_compose_svg: ${kind} takes NAME value pairs "
                                    "(NAME in capitals), not '${name}'")
            endif()
            if(kind STREQUAL "INSERT")
                _playroom_absolute(value "${value}" "${CMAKE_CURRENT_SOURCE_DIR}")
                list(APPEND inserted "${value}")
            endif()
            list(APPEND fill_args "-D${kind}_${name}=${value}")
        endwhile()
    endforeach()
    set(scales 1)
    set(outputs "${R_OUTPUT}")
    if(R_OUTPUT_2X)
        list(APPEND scales 2)
        list(APPEND outputs "${R_OUTPUT_2X}")
    endif()
    foreach(scale output IN ZIP_LISTS scales outputs)
        _playroom_absolute(output "${output}" "${CMAKE_CURRENT_BINARY_DIR}")
        _playroom_relative_to_build(shown "${output}")
        # The composed SVG stays in the build tree (not the resource folder), to look at.
        set(composed "${CMAKE_BINARY_DIR}/composed-svg/${shown}.svg")
        add_custom_command(OUTPUT "${output}"
            BYPRODUCTS "${composed}"
            COMMAND ${CMAKE_COMMAND} -DRSVG=${PLAYROOM_RSVG_CONVERT} -DTEMPLATE=${template}
                    -DCOMPOSED=${composed} -DOUT=${output} -DSCALE=${scale} ${fill_args}
                    -P ${PLAYROOM_RESOURCE_STEPS_DIR}/ComposeSvg.cmake
            DEPENDS "${template}" ${inserted} ${PLAYROOM_RESOURCE_STEPS_DIR}/ComposeSvg.cmake
                    ${PLAYROOM_RESOURCE_STEPS_DIR}/RasterizeSvg.cmake
            COMMENT "Picture ${shown}"
            VERBATIM)
        _playroom_add_output(${R_TARGET} "${output}")
    endforeach()
endfunction()

function(playroom_make_sound)
    cmake_parse_arguments(R "" "TARGET;RECIPE;OUTPUT" "" ${ARGN})
    if(NOT R_TARGET OR NOT R_RECIPE OR NOT R_OUTPUT)
        message(FATAL_ERROR "playroom_make_sound needs TARGET, RECIPE and OUTPUT")
    endif()
    if(NOT R_OUTPUT MATCHES "\\.(wav|ogg)$")
        message(FATAL_ERROR "playroom_make_sound: ${R_OUTPUT} is neither .wav nor .ogg")
    endif()
    _playroom_require_tool(PLAYROOM_SOX sox)
    _playroom_absolute(recipe "${R_RECIPE}" "${CMAKE_CURRENT_SOURCE_DIR}")
    _playroom_absolute(output "${R_OUTPUT}" "${CMAKE_CURRENT_BINARY_DIR}")
    _playroom_relative_to_build(shown "${output}")
    add_custom_command(OUTPUT "${output}"
        COMMAND ${CMAKE_COMMAND} -DSOX=${PLAYROOM_SOX} -DRECIPE=${recipe} -DOUT=${output}
                -P ${PLAYROOM_RESOURCE_STEPS_DIR}/MakeSound.cmake
        DEPENDS "${recipe}" ${PLAYROOM_RESOURCE_STEPS_DIR}/MakeSound.cmake
        COMMENT "Sound ${shown}"
        VERBATIM)
    _playroom_add_output(${R_TARGET} "${output}")
endfunction()

function(playroom_make_video)
    cmake_parse_arguments(R "" "TARGET;RECIPE;OUTPUT" "" ${ARGN})
    if(NOT R_TARGET OR NOT R_RECIPE OR NOT R_OUTPUT)
        message(FATAL_ERROR "playroom_make_video needs TARGET, RECIPE and OUTPUT")
    endif()
    _playroom_require_tool(PLAYROOM_FFMPEG ffmpeg)
    _playroom_require_tool(PLAYROOM_RESOURCE_FONT fonts-dejavu-core)
    _playroom_absolute(recipe "${R_RECIPE}" "${CMAKE_CURRENT_SOURCE_DIR}")
    _playroom_absolute(output "${R_OUTPUT}" "${CMAKE_CURRENT_BINARY_DIR}")
    _playroom_relative_to_build(shown "${output}")
    add_custom_command(OUTPUT "${output}"
        COMMAND ${CMAKE_COMMAND} -DFFMPEG=${PLAYROOM_FFMPEG} -DFONT=${PLAYROOM_RESOURCE_FONT}
                -DRECIPE=${recipe} -DOUT=${output}
                -P ${PLAYROOM_RESOURCE_STEPS_DIR}/MakeVideo.cmake
        DEPENDS "${recipe}" ${PLAYROOM_RESOURCE_STEPS_DIR}/MakeVideo.cmake
        COMMENT "Video ${shown}"
        VERBATIM)
    _playroom_add_output(${R_TARGET} "${output}")
endfunction()

function(playroom_copy_resource)
    cmake_parse_arguments(R "" "TARGET;SOURCE;OUTPUT" "" ${ARGN})
    if(NOT R_TARGET OR NOT R_SOURCE OR NOT R_OUTPUT)
        message(FATAL_ERROR "playroom_copy_resource needs TARGET, SOURCE and OUTPUT")
    endif()
    _playroom_absolute(source "${R_SOURCE}" "${CMAKE_CURRENT_SOURCE_DIR}")
    _playroom_absolute(output "${R_OUTPUT}" "${CMAKE_CURRENT_BINARY_DIR}")
    _playroom_relative_to_build(shown "${output}")
    add_custom_command(OUTPUT "${output}"
        COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${output}"
        DEPENDS "${source}"
        COMMENT "Resource ${shown}"
        VERBATIM)
    _playroom_add_output(${R_TARGET} "${output}")
endfunction()

# The files under `source_dir` matching `globs`, relative to it, sorted, without those under
# the folders of `excluded`.
function(_playroom_find_sources out source_dir globs excluded)
    set(patterns)
    foreach(glob IN LISTS globs)
        list(APPEND patterns "${source_dir}/${glob}")
    endforeach()
    file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE "${source_dir}" ${patterns})
    foreach(folder IN LISTS excluded)
        list(FILTER found EXCLUDE REGEX "^${folder}/")
    endforeach()
    list(SORT found)
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(playroom_rasterize_svg_folder)
    cmake_parse_arguments(R "HIGH_RESOLUTION" "TARGET;SOURCE_DIR;OUTPUT_DIR" "LANGUAGES;EXCLUDE"
                          ${ARGN})
    if(NOT R_TARGET OR NOT R_SOURCE_DIR OR NOT R_OUTPUT_DIR)
        message(FATAL_ERROR "playroom_rasterize_svg_folder needs TARGET, SOURCE_DIR, OUTPUT_DIR")
    endif()
    if(NOT R_LANGUAGES)
        set(R_LANGUAGES ko)
    endif()
    _playroom_absolute(source_dir "${R_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    _playroom_absolute(output_dir "${R_OUTPUT_DIR}" "${CMAKE_CURRENT_BINARY_DIR}")
    _playroom_find_sources(sources "${source_dir}" "*.svg" "${R_EXCLUDE}")
    list(JOIN R_LANGUAGES "|" language_pattern)
    set(korean_pictures FALSE)
    foreach(relative IN LISTS sources)
        if(relative MATCHES "^(.*)\\.(${language_pattern})\\.svg$")
            set(stem "${CMAKE_MATCH_1}")
            set(prefix "res-${CMAKE_MATCH_2}/")
            set(prefix_2x "res-${CMAKE_MATCH_2}-ipadhd/")
            if(CMAKE_MATCH_2 STREQUAL "ko")
                set(korean_pictures TRUE)
            endif()
            if(NOT EXISTS "${source_dir}/${stem}.svg")
                message(WARNING "${relative}: a language picture without ${stem}.svg (the "
                                "other languages would find no picture)")
            endif()
        else()
            string(REGEX REPLACE "\\.svg$" "" stem "${relative}")
            set(prefix "")
            set(prefix_2x "res-ipadhd/")
        endif()
        set(extra)
        if(R_HIGH_RESOLUTION)
            set(extra OUTPUT_2X "${output_dir}/${prefix_2x}${stem}.png")
        endif()
        playroom_rasterize_svg(TARGET ${R_TARGET} SOURCE "${source_dir}/${relative}"
                               OUTPUT "${output_dir}/${prefix}${stem}.png" ${extra})
    endforeach()
    if(korean_pictures AND NOT PLAYROOM_RESOURCE_KOREAN_FONT)
        message(WARNING "No Korean font (fonts-nanum, installed by scripts/bootstrap): the "
                        "text of the *.ko.svg pictures is drawn as empty boxes")
    endif()
endfunction()

function(playroom_make_sound_folder)
    cmake_parse_arguments(R "" "TARGET;SOURCE_DIR;OUTPUT_DIR" "EXCLUDE" ${ARGN})
    if(NOT R_TARGET OR NOT R_SOURCE_DIR OR NOT R_OUTPUT_DIR)
        message(FATAL_ERROR "playroom_make_sound_folder needs TARGET, SOURCE_DIR, OUTPUT_DIR")
    endif()
    _playroom_absolute(source_dir "${R_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    _playroom_absolute(output_dir "${R_OUTPUT_DIR}" "${CMAKE_CURRENT_BINARY_DIR}")
    _playroom_find_sources(sources "${source_dir}" "*.sound" "${R_EXCLUDE}")
    foreach(relative IN LISTS sources)
        string(REGEX REPLACE "\\.sound$" "" output "${relative}")
        playroom_make_sound(TARGET ${R_TARGET} RECIPE "${source_dir}/${relative}"
                            OUTPUT "${output_dir}/${output}")
    endforeach()
endfunction()

function(playroom_make_video_folder)
    cmake_parse_arguments(R "" "TARGET;SOURCE_DIR;OUTPUT_DIR" "EXCLUDE" ${ARGN})
    if(NOT R_TARGET OR NOT R_SOURCE_DIR OR NOT R_OUTPUT_DIR)
        message(FATAL_ERROR "playroom_make_video_folder needs TARGET, SOURCE_DIR, OUTPUT_DIR")
    endif()
    _playroom_absolute(source_dir "${R_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    _playroom_absolute(output_dir "${R_OUTPUT_DIR}" "${CMAKE_CURRENT_BINARY_DIR}")
    _playroom_find_sources(sources "${source_dir}" "*.video" "${R_EXCLUDE}")
    foreach(relative IN LISTS sources)
        string(REGEX REPLACE "\\.video$" "" output "${relative}")
        playroom_make_video(TARGET ${R_TARGET} RECIPE "${source_dir}/${relative}"
                            OUTPUT "${output_dir}/${output}")
    endforeach()
endfunction()

function(playroom_copy_resources)
    cmake_parse_arguments(R "" "TARGET;SOURCE_DIR;OUTPUT_DIR" "PATTERNS" ${ARGN})
    if(NOT R_TARGET OR NOT R_SOURCE_DIR OR NOT R_OUTPUT_DIR)
        message(FATAL_ERROR "playroom_copy_resources needs TARGET, SOURCE_DIR and OUTPUT_DIR")
    endif()
    if(NOT R_PATTERNS)
        set(R_PATTERNS "*")
    endif()
    _playroom_absolute(source_dir "${R_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    _playroom_absolute(output_dir "${R_OUTPUT_DIR}" "${CMAKE_CURRENT_BINARY_DIR}")
    _playroom_find_sources(sources "${source_dir}" "${R_PATTERNS}" "")
    foreach(relative IN LISTS sources)
        playroom_copy_resource(TARGET ${R_TARGET} SOURCE "${source_dir}/${relative}"
                               OUTPUT "${output_dir}/${relative}")
    endforeach()
endfunction()
