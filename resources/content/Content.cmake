# The sample content the content server hands out (layout: resources/README.md), assembled
# into ${PLAYROOM_RESOURCE_OUTPUT_DIR}/content:
#   config.json             the configuration document, sizes and MD5s filled in
#   packages/<id>.zip       one package per album item (album_list)
#   packages/ko/<id>.zip    the Korean variant of each (album_list_ko)
#   files/<name>.png        patched files named by "file" entries
# Each package and picture is its own build step, so only what changed is made again.
find_program(PLAYROOM_FFMPEG ffmpeg)
find_program(PLAYROOM_ZIP zip)
find_file(PLAYROOM_CONTENT_FONT DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu
          NO_DEFAULT_PATH)
if(NOT PLAYROOM_FFMPEG OR NOT PLAYROOM_ZIP OR NOT PLAYROOM_CONTENT_FONT)
    message(WARNING "ffmpeg, zip or the DejaVu font is missing (scripts/bootstrap installs "
                    "them): the sample content is not built")
    return()
endif()

set(content_source ${CMAKE_SOURCE_DIR}/resources/content)
set(content_out ${PLAYROOM_RESOURCE_OUTPUT_DIR}/content)
file(MAKE_DIRECTORY ${content_out}/packages/ko ${content_out}/files)

# Three albums of four items, two groups each (the groups are in catalogue.json).
set(content_items 101 102 103 104 201 202 203 204 301 302 303 304)
set(content_outputs)
set(index 0)
foreach(id IN LISTS content_items)
    math(EXPR hue "(${index} * 30) % 360")
    math(EXPR hue_ko "(${hue} + 180) % 360")
    math(EXPR tone "330 + ${index} * 40")
    math(EXPR tone_ko "${tone} + 20")
    foreach(variant plain ko)
        if(variant STREQUAL "ko")
            set(out ${content_out}/packages/ko/${id}.zip)
            set(label "${id} ko")
            set(h ${hue_ko})
            set(t ${tone_ko})
        else()
            set(out ${content_out}/packages/${id}.zip)
            set(label "${id}")
            set(h ${hue})
            set(t ${tone})
        endif()
        add_custom_command(OUTPUT ${out}
            COMMAND ${CMAKE_COMMAND} -DFFMPEG=${PLAYROOM_FFMPEG} -DZIP=${PLAYROOM_ZIP}
                    -DFONT=${PLAYROOM_CONTENT_FONT} "-DLABEL=${label}" -DHUE=${h} -DTONE=${t}
                    -DSECONDS=2 -DSIZE=320x180 -DOUT=${out} -P ${content_source}/MakePackage.cmake
            DEPENDS ${content_source}/MakePackage.cmake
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
