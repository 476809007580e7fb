# cmake -P MakePackage.cmake: one content package, a zip holding "song.mp4" (a little song:
# the singer hopping across the stage under a floating note, with the item's label, over a
# plucked melody repeated to the end; H.264 + AAC) and "s.jpg" (a still frame of it).
#   -DFFMPEG=<ffmpeg> -DSOX=<sox> -DZIP=<zip> -DFONT=<ttf>
#   -DART=<folder with backdrop.png, singer.png and note.png> -DLABEL=<text> -DHUE=<degrees>
#   -DTUNE=<notes, as in tunes.txt> -DSTEP_MS=<milliseconds a step> -DSECONDS=<length>
#   -DSIZE=<WxH> -DOUT=<package.zip>
foreach(name FFMPEG SOX ZIP FONT ART LABEL HUE TUNE STEP_MS SECONDS SIZE OUT)
    if(NOT DEFINED ${name})
        message(FATAL_ERROR "MakePackage.cmake needs -D${name}=...")
    endif()
endforeach()

# Milliseconds as the decimal seconds sox reads ("1250" -> "1.250").
function(seconds_text millis out)
    math(EXPR whole "${millis} / 1000")
    math(EXPR part "${millis} % 1000 + 1000")
    string(SUBSTRING "${part}" 1 3 part)
    set(${out} "${whole}.${part}" PARENT_SCOPE)
endfunction()

set(work "${OUT}.work")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")

# The tune as one sox command: each token an effects chain of its own (sox appends the chains
# it is given between ":"), a note plucked and dying away within its steps, a rest silent.
string(REPLACE " " ";" tokens "${TUNE}")
set(chains)
set(tune_ms 0)
foreach(token IN LISTS tokens)
    if(token STREQUAL "")
        continue()
    endif()
    set(length 1)
    if(token MATCHES "^(.+)\\*([0-9]+)$")
        set(token "${CMAKE_MATCH_1}")
        set(length "${CMAKE_MATCH_2}")
    endif()
    math(EXPR millis "${length} * ${STEP_MS}")
    math(EXPR tune_ms "${tune_ms} + ${millis}")
    seconds_text(${millis} duration)
    if(chains)
        list(APPEND chains ":")
    endif()
    if(token STREQUAL "-")
        list(APPEND chains synth ${duration} sine 0 vol 0)
    else()
        list(APPEND chains synth ${duration} pluck ${token} fade 0 ${duration} 0.08 vol 0.7)
    endif()
endforeach()
if(tune_ms EQUAL 0)
    message(FATAL_ERROR "MakePackage.cmake: the tune has no notes")
endif()
math(EXPR repeats "(${SECONDS} * 1000 + ${tune_ms} - 1) / ${tune_ms} - 1")
execute_process(COMMAND "${SOX}" -n -r 22050 -c 1 tune.wav ${chains}
    WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${SOX}" tune.wav song.wav repeat ${repeats} trim 0 ${SECONDS}
    WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)

# The picture: the stage in the item's colours, the singer hopping across it six times while
# it crosses, the note swaying above, the label in the corner. Every movement comes round in
# exactly 8 seconds, so 8 seconds are encoded (one picture group) and played in a loop for
# the length of the song: a quarter of the encoding, the same file.
string(REPLACE "x" ";" size "${SIZE}")
list(GET size 0 width)
set(label "drawtext=fontfile=${FONT}:text='${LABEL}':fontsize=40:fontcolor=white:borderw=4:bordercolor=black:x=12:y=8")
string(CONCAT scene
    "[0]scale=${SIZE},hue=h=${HUE}[stage];"
    "[stage][1]overlay=x='mod(t*(W+72)/8,W+72)-72':y='H-86-abs(sin(t*PI*3/4))*48'[sung];"
    "[sung][2]overlay=x='W/2-14+sin(t*PI/4)*${width}/3':y='24+mod(t*24,48)'[noted];"
    "[noted]${label},format=yuv420p[video]")
execute_process(
    COMMAND "${FFMPEG}" -nostdin -y -loglevel error
            -loop 1 -framerate 25 -i "${ART}/backdrop.png"
            -loop 1 -framerate 25 -i "${ART}/singer.png"
            -loop 1 -framerate 25 -i "${ART}/note.png"
            -filter_complex "${scene}" -map "[video]" -t 8 -r 25
            -c:v libx264 -preset veryfast -crf 36 -tune animation -g 200 loop.mp4
    COMMAND "${FFMPEG}" -nostdin -y -loglevel error -i song.wav -t ${SECONDS}
            -c:a aac -b:a 12k -ac 1 -ar 22050 song.m4a
    WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
math(EXPR loops "(${SECONDS} + 7) / 8 - 1")
execute_process(
    COMMAND "${FFMPEG}" -nostdin -y -loglevel error -stream_loop ${loops} -i loop.mp4
            -i song.m4a -map 0:v -map 1:a -c copy -t ${SECONDS} -movflags +faststart song.mp4
    WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(
    COMMAND "${FFMPEG}" -nostdin -y -loglevel error -ss 1 -i song.mp4 -frames:v 1 -q:v 4 s.jpg
    WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
# Stored, not deflated (the entries are compressed already); no extra file attributes.
execute_process(COMMAND "${ZIP}" -q -X -0 package.zip song.mp4 s.jpg
    WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
file(RENAME "${work}/package.zip" "${OUT}")
file(REMOVE_RECURSE "${work}")
