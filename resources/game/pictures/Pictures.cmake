# The colouring pictures: each picture's shape description (<name>.svg, one file) gives its
# line art, its reference colouring and its two menu frames, so the four cannot drift apart
# and the line art lies on its colouring pixel for pixel. Included by
# cmake/PlayroomResources.cmake; the folder is left out of the plain SVG pictures.
#   game/img/sketch/<n>.png                 line art (sketch.svg.in + line-art.css)
#   game/img/color/<n>.png                  reference colouring (colour.svg.in + colouring.css)
#   game/img/menu_frame/frame_normal_<n>.png, frame_selected_<n>.png   (frame.svg.in)
# each with its double-resolution copy under res-ipadhd/. Pictures are numbered from 1 in the
# order below.
set(_pictures_dir ${CMAKE_CURRENT_LIST_DIR})
set(_pictures sun fish house car flower cat rocket boat tree butterfly)
set(_out ${PLAYROOM_RESOURCE_OUTPUT_DIR})
set(_number 0)
foreach(_picture IN LISTS _pictures)
    math(EXPR _number "${_number} + 1")
    set(_shape ${_pictures_dir}/${_picture}.svg)
    playroom_compose_svg(TARGET playroom_colouring_pictures
        TEMPLATE ${_pictures_dir}/sketch.svg.in
        INSERT LINE_ART_STYLE ${_pictures_dir}/line-art.css PICTURE ${_shape}
        OUTPUT ${_out}/game/img/sketch/${_number}.png
        OUTPUT_2X ${_out}/res-ipadhd/game/img/sketch/${_number}.png)
    playroom_compose_svg(TARGET playroom_colouring_pictures
        TEMPLATE ${_pictures_dir}/colour.svg.in
        INSERT COLOURING_STYLE ${_pictures_dir}/colouring.css PICTURE ${_shape}
        OUTPUT ${_out}/game/img/color/${_number}.png
        OUTPUT_2X ${_out}/res-ipadhd/game/img/color/${_number}.png)
    # normal: a white card with a sky-blue border; selected: a warm card, golden border, glow
    foreach(_state normal selected)
        if(_state STREQUAL "normal")
            set(_look CARD "#ffffff" BORDER "#81d4fa" BORDER_WIDTH 7 GLOW 0)
        else()
            set(_look CARD "#fff8e1" BORDER "#ffb300" BORDER_WIDTH 11 GLOW 1)
        endif()
        playroom_compose_svg(TARGET playroom_colouring_pictures
            TEMPLATE ${_pictures_dir}/frame.svg.in
            INSERT LINE_ART_STYLE ${_pictures_dir}/line-art.css PICTURE ${_shape}
            SET ${_look}
            OUTPUT ${_out}/game/img/menu_frame/frame_${_state}_${_number}.png
            OUTPUT_2X ${_out}/res-ipadhd/game/img/menu_frame/frame_${_state}_${_number}.png)
    endforeach()
endforeach()
