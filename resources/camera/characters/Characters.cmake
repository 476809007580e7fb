# The camera characters: each drawing (<nn>-<name>.svg, one file) gives the character laid
# over the live picture and its panel in the character grid, so the two always match.
# Included by cmake/PlayroomResources.cmake; the folder is left out of the plain SVG pictures.
#   camera/img_charactor/original/charactor_<n>.png   512 x 512, transparent (character.svg.in)
#   camera/img_charactor/frame/frame_<n>.png           220 x 220 panel (panel.svg.in)
# each with its double-resolution copy under res-ipadhd/; <n> is the number <nn> the file
# name starts with. Panels take the pastel colours below in turn.
set(_characters_dir ${CMAKE_CURRENT_LIST_DIR})
set(_panels "#ffe082" "#b3e5fc" "#f8bbd0" "#c5e1a5" "#d1c4e9" "#ffccbc")
list(LENGTH _panels _panel_count)
file(GLOB _characters CONFIGURE_DEPENDS RELATIVE ${_characters_dir} ${_characters_dir}/*.svg)
list(SORT _characters)
set(_out ${PLAYROOM_RESOURCE_OUTPUT_DIR}/camera/img_charactor)
set(_out_2x ${PLAYROOM_RESOURCE_OUTPUT_DIR}/res-ipadhd/camera/img_charactor)
foreach(_character IN LISTS _characters)
    if(NOT _character MATCHES "^0*([1-9][0-9]*)-[a-z-]+\\.svg$")
        message(FATAL_ERROR "${_characters_dir}/${_character}: a character is <nn>-<name>.svg")
    endif()
    set(_number ${CMAKE_MATCH_1})
    math(EXPR _panel_index "(${_number} - 1) % ${_panel_count}")
    list(GET _panels ${_panel_index} _panel)
    set(_drawing INSERT CHARACTER_STYLE ${_characters_dir}/character.css
                        CHARACTER ${_characters_dir}/${_character})
    playroom_compose_svg(TARGET playroom_camera_characters
        TEMPLATE ${_characters_dir}/character.svg.in ${_drawing}
        OUTPUT ${_out}/original/charactor_${_number}.png
        OUTPUT_2X ${_out_2x}/original/charactor_${_number}.png)
    playroom_compose_svg(TARGET playroom_camera_characters
        TEMPLATE ${_characters_dir}/panel.svg.in ${_drawing} SET PANEL "${_panel}"
        OUTPUT ${_out}/frame/frame_${_number}.png
        OUTPUT_2X ${_out_2x}/frame/frame_${_number}.png)
endforeach()
