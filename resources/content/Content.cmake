# The sample content the content server hands out (layout: resources/README.md), assembled
# into ${PLAYROOM_RESOURCE_OUTPUT_DIR}/content:
#   config.json             the configuration document, sizes and MD5s filled in
#   packages/<id>.zip       one package per album item (album_list)
#   packages/ko/<id>.zip    the Korean variant of each (album_list_ko)
#   files/<name>.png        patched files named by "file" entries
# Each package and picture is its own build step, so only what changed is made again. A
# package's song is 32 seconds of art/ (rasterised once) moving over a tune of tunes.txt.
find_program(PLAYROOM_FFMPEG ffmpeg)
find_program(PLAYROOM_SOX sox)
find_program(PLAYROOM_ZIP zip)
find_file(PLAYROOM_CONTENT_FONT DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu
          NO_DEFAULT_PATH)
if(NOT PLAYROOM_FFMPEG OR NOT PLAYROOM_SOX OR NOT PLAYROOM_ZIP OR NOT PLAYROOM_CONTENT_FONT)
    message(WARNING "ffmpeg, sox, zip or the DejaVu font is missing (scripts/bootstrap installs "
                    "them): the sample content is not built")
    return()
endif()

set(content_source ${CMAKE_SOURCE_DIR}/resources/content)
set(content_out ${PLAYROOM_RESOURCE_OUTPUT_DIR}/content)
file(MAKE_DIRECTORY ${content_out}/packages/ko ${content_out}/files)

# The songs' drawings, made once for all packages (outside the served folder).
set(content_art ${CMAKE_BINARY_DIR}/content-art)
set(content_art_pictures)
foreach(picture backdrop singer note)
    playroom_rasterize_svg(TARGET playroom_content_art SOURCE ${content_source}/art/${picture}.svg
                           OUTPUT ${content_art}/${picture}.png)
    list(APPEND content_art_pictures ${content_art}/${picture}.png)
endforeach()
file(STRINGS ${content_source}/tunes.txt content_tunes REGEX "^[^#]")
list(LENGTH content_tunes content_tune_count)
set(content_seconds 32)

# Three albums of four items, two groups each (the groups are in catalogue.json).
set(content_items 101 102 103 104 201 202 203 204 301 302 303 304)
set(content_outputs)
set(index 0)
foreach(id IN LISTS content_items)
    # Neighbouring items far apart in colour, so each song's picture is told from the next.
    math(EXPR hue "(${index} * 97) % 360")
    math(EXPR hue_ko "(${hue} + 180) % 360")
    math(EXPR tune_index "${index} % ${content_tune_count}")
    list(GET content_tunes ${tune_index} tune)
    math(EXPR step "200 + (${index} % 3) * 30")
    foreach(variant plain ko)
        if(variant STREQUAL "ko")
            set(out ${content_out}/packages/ko/${id}.zip)
            set(label "${id} ko")
            set(h ${hue_ko})
            math(EXPR s "${step} + 20") # the Korean song a little slower
        else()
            set(out ${content_out}/packages/${id}.zip)
            set(label "${id}")
            set(h ${hue})
            set(s ${step})
        endif()
        add_custom_command(OUTPUT ${out}
            COMMAND ${CMAKE_COMMAND} -DFFMPEG=${PLAYROOM_FFMPEG} -DSOX=${PLAYROOM_SOX}
                    -DZIP=${PLAYROOM_ZIP} -DFONT=${PLAYROOM_CONTENT_FONT} -DART=${content_art}
                    "-DLABEL=${label}" -DHUE=${h} "-DTUNE=${tune}" -DSTEP_MS=${s}
                    -DSECONDS=${content_seconds} -DSIZE=320x180 -DOUT=${out}
                    -P ${content_source}/MakePackage.cmake
            DEPENDS ${content_source}/MakePackage.cmake ${content_source}/tunes.txt
                    ${content_art_pictures}
            COMMENT "Content package ${label}"
            VERBATIM)
        list(APPEND content_outputs ${out})
    endforeach()
    math(EXPR index "${index} + 1")
endforeach()

foreach(picture "kovo_popup|Playroom Kovo|0x2a9df4" "kovo_popup_ko|Kovo ko|0xf4902a")
    string(REPLACE "|" ";" picture "${picture}")
    list(GET picture 0 name)
    list(GET picture 1 label)
    list(GET picture 2 color)
    set(out ${content_out}/files/${name}.png)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -DFFMPEG=${PLAYROOM_FFMPEG} -DFONT=${PLAYROOM_CONTENT_FONT}
                "-DLABEL=${label}" -DCOLOR=${color} -DSIZE=480x320 -DOUT=${out}
                -P ${content_source}/MakeImage.cmake
        DEPENDS ${content_source}/MakeImage.cmake
        COMMENT "Patched file ${name}.png"
        VERBATIM)
    list(APPEND content_outputs ${out})
endforeach()

add_custom_command(OUTPUT ${content_out}/config.json
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${content_source}/catalogue.json -DROOT=${content_out}
            -DBASE=${PLAYROOM_CONTENT_BASE_URL} -DOUT=${content_out}/config.json
            -P ${content_source}/MakeCatalogue.cmake
    DEPENDS ${content_source}/catalogue.json ${content_source}/MakeCatalogue.cmake
            ${content_outputs}
    COMMENT "Configuration document of the sample content"
    VERBATIM)
add_custom_target(playroom_content DEPENDS ${content_out}/config.json)
add_dependencies(playroom_resources playroom_content)
set(PLAYROOM_CONTENT_DIR ${content_out})
