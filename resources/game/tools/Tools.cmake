# The pictures of the drawing menu's tools: one shape per tool (crayon.svg, brush.svg,
# eraser.svg) painted in each colour of the palette, in the rainbow with sparkles for the
# magic tool, and set on the menu's two tabs. Included by cmake/PlayroomResources.cmake; the
# folder is left out of the plain SVG pictures.
#   game/img/tool/crayon_<n>.png, brush_<n>.png (n = 1..10, the palette below, in order),
#   crayon_magic.png, brush_magic.png, crayon_eraser.png, brush_eraser.png   (tool.svg.in)
#   game/img/tool/tab_crayon_normal.png, tab_crayon_selected.png, tab_brush_*.png (tab.svg.in)
# each with its double-resolution copy under res-ipadhd/. The palette is the colours of the
# tools in config/menu_setting.txt.
set(_tools_dir ${CMAKE_CURRENT_LIST_DIR})
set(_palette "#E53935" "#FB8C00" "#FDD835" "#43A047" "#29B6F6"
             "#3949AB" "#8E24AA" "#EC407A" "#8D6E63" "#212121")
set(_out ${PLAYROOM_RESOURCE_OUTPUT_DIR}/game/img/tool)
set(_out_2x ${PLAYROOM_RESOURCE_OUTPUT_DIR}/res-ipadhd/game/img/tool)

function(_playroom_tool_picture name shape paint sparkles)
    playroom_compose_svg(TARGET playroom_colouring_tools TEMPLATE ${_tools_dir}/tool.svg.in
        INSERT TOOL ${_tools_dir}/${shape}.svg SET PAINT "${paint}" SPARKLES ${sparkles}
        OUTPUT ${_out}/${name}.png OUTPUT_2X ${_out_2x}/${name}.png)
endfunction()

foreach(_tool crayon brush)
    set(_number 0)
    foreach(_colour IN LISTS _palette)
        math(EXPR _number "${_number} + 1")
        _playroom_tool_picture(${_tool}_${_number} ${_tool} "${_colour}" 0)
    endforeach()
    _playroom_tool_picture(${_tool}_magic ${_tool} "url(#rainbow)" 1)
endforeach()
_playroom_tool_picture(crayon_eraser eraser "#29B6F6" 0)
_playroom_tool_picture(brush_eraser eraser "#43A047" 0)

# The tabs: selected is bright and raised (its top 4 points higher), normal is pale.
foreach(_tool crayon brush)
    if(_tool STREQUAL "crayon")
        set(_paint "#E53935")
    else()
        set(_paint "#29B6F6")
    endif()
    playroom_compose_svg(TARGET playroom_colouring_tools TEMPLATE ${_tools_dir}/tab.svg.in
        INSERT TOOL ${_tools_dir}/${_tool}.svg
        SET PAINT "${_paint}" TAB "#ffd54f" EDGE "#ff8f00" TAB_TOP 4 SHINE_TOP 10
            TOOL_CENTRE 43 TOOL_OPACITY 1
        OUTPUT ${_out}/tab_${_tool}_selected.png OUTPUT_2X ${_out_2x}/tab_${_tool}_selected.png)
    playroom_compose_svg(TARGET playroom_colouring_tools TEMPLATE ${_tools_dir}/tab.svg.in
        INSERT TOOL ${_tools_dir}/${_tool}.svg
        SET PAINT "${_paint}" TAB "#e3f2fd" EDGE "#90caf9" TAB_TOP 8 SHINE_TOP 14
            TOOL_CENTRE 47 TOOL_OPACITY 0.75
        OUTPUT ${_out}/tab_${_tool}_normal.png OUTPUT_2X ${_out_2x}/tab_${_tool}_normal.png)
endforeach()
