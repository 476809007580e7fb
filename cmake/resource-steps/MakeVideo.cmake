# cmake -P MakeVideo.cmake: a video made by ffmpeg from a recipe (the format is described in
# cmake/PlayroomResourceRules.cmake).
#   -DFFMPEG=<ffmpeg> -DFONT=<ttf> -DRECIPE=<file.video> -DOUT=<file>
cmake_minimum_required(VERSION 3.25)
foreach(name FFMPEG FONT RECIPE OUT)
    if(NOT DEFINED ${name})
        message(FATAL_ERROR "MakeVideo.cmake needs -D${name}=...")
    endif()
endforeach()

# Filter graphs hold ";", which CMake takes for a list separator: the recipe's ";" travel as a
# marker character through the splitting and come back escaped, so each stays inside its
# argument.
string(ASCII 1 semicolon)
file(READ "${RECIPE}" text)
string(REPLACE ";" "${semicolon}" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(arguments)
foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
        continue()
    endif()
    string(REPLACE "@FONT@" "${FONT}" line "${line}")
    separate_arguments(pieces UNIX_COMMAND "${line}")
    foreach(piece IN LISTS pieces)
        string(REPLACE "${semicolon}" "\\;" piece "${piece}")
        list(APPEND arguments "${piece}")
    endforeach()
endforeach()
if(NOT arguments)
    message(FATAL_ERROR "${RECIPE}: no ffmpeg arguments")
endif()

get_filename_component(directory "${OUT}" DIRECTORY)
get_filename_component(extension "${OUT}" LAST_EXT)
file(MAKE_DIRECTORY "${directory}")
# The partial file keeps the extension, which tells ffmpeg the container.
set(partial "${OUT}.partial${extension}")
execute_process(
    COMMAND "${FFMPEG}" -nostdin -y -loglevel error ${arguments} "${partial}"
    RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT EXISTS "${partial}")
    file(REMOVE "${partial}")
    message(FATAL_ERROR "${RECIPE}: ffmpeg failed: ${errors}")
endif()
file(RENAME "${partial}" "${OUT}")
