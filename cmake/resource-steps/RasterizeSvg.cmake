# cmake -P RasterizeSvg.cmake: one SVG picture as a PNG.
#   -DRSVG=<rsvg-convert> -DSOURCE=<file.svg> -DOUT=<file.png>
#   [-DWIDTH=<px> -DHEIGHT=<px>]  the size in pixels, else the SVG's own size times SCALE
#   [-DSCALE=<factor>]            1 by default
cmake_minimum_required(VERSION 3.25)
foreach(name RSVG SOURCE OUT)
    if(NOT DEFINED ${name})
        message(FATAL_ERROR "RasterizeSvg.cmake needs -D${name}=...")
    endif()
endforeach()
if(NOT DEFINED SCALE)
    set(SCALE 1)
endif()

if(DEFINED WIDTH AND DEFINED HEIGHT)
    set(size_args --width=${WIDTH} --height=${HEIGHT})
else()
    set(size_args --zoom=${SCALE})
endif()
get_filename_component(directory "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${directory}")
set(partial "${OUT}.partial")
execute_process(
    COMMAND "${RSVG}" ${size_args} --format=png --output=${partial} "${SOURCE}"
    RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT EXISTS "${partial}")
    file(REMOVE "${partial}")
    message(FATAL_ERROR "${SOURCE}: rsvg-convert failed: ${errors}")
endif()
file(RENAME "${partial}" "${OUT}")
