# cmake -P MakePackage.cmake: one content package, a zip holding "song.mp4" (a short H.264 +
# AAC test video with the item's label drawn on it) and "s.jpg" (a still frame of it).
#   -DFFMPEG=<ffmpeg> -DZIP=<zip> -DFONT=<ttf> -DLABEL=<text> -DHUE=<degrees> -DTONE=<Hz>
#   -DSECONDS=<length> -DSIZE=<WxH> -DOUT=<package.zip>
foreach(name FFMPEG ZIP FONT LABEL HUE TONE SECONDS SIZE OUT)
    if(NOT DEFINED ${name})
        message(FATAL_ERROR "MakePackage.cmake needs -D${name}=...")
    endif()
endforeach()

set(work "${OUT}.work")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")
set(text "drawtext=fontfile=${FONT}:text='${LABEL}':fontsize=72:fontcolor=white:borderw=5:bordercolor=black:x=(w-text_w)/2:y=(h-text_h)/2")
execute_process(
    COMMAND "${FFMPEG}" -nostdin -y -loglevel error
            -f lavfi -i "testsrc2=size=${SIZE}:rate=25:duration=${SECONDS}"
            -f lavfi -i "sine=frequency=${TONE}:duration=${SECONDS}"
            -vf "hue=h=${HUE},${text}" -c:v libx264 -preset ultrafast -pix_fmt yuv420p
            -c:a aac -b:a 64k -shortest -movflags +faststart song.mp4
    WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(
    COMMAND "${FFMPEG}" -nostdin -y -loglevel error -ss 1 -i song.mp4 -frames:v 1 -q:v 4 s.jpg
    WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
# Stored, not deflated (the entries are compressed already); no extra file attributes.
execute_process(COMMAND "${ZIP}" -q -X -0 package.zip song.mp4 s.jpg
    WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
file(RENAME "${work}/package.zip" "${OUT}")
file(REMOVE_RECURSE "${work}")
