# cmake -P MakeImage.cmake: one patched picture, a PNG with a text on a coloured ground.
#   -DFFMPEG=<ffmpeg> -DFONT=<ttf> -DLABEL=<text> -DCOLOR=<ffmpeg colour> -DSIZE=<WxH> -DOUT=<png>
foreach(name FFMPEG FONT LABEL COLOR SIZE OUT)
    if(NOT DEFINED ${name})
        message(FATAL_ERROR "MakeImage.cmake needs -D${name}=...")
    endif()
endforeach()
execute_process(
    COMMAND "${FFMPEG}" -nostdin -y -loglevel error -f lavfi -i "color=c=${COLOR}:size=${SIZE}"
            -vf "drawtext=fontfile=${FONT}:text='${LABEL}':fontsize=48:fontcolor=white:borderw=4:bordercolor=black:x=(w-text_w)/2:y=(h-text_h)/2"
            -frames:v 1 "${OUT}.tmp.png"
    COMMAND_ERROR_IS_FATAL ANY)
file(RENAME "${OUT}.tmp.png" "${OUT}")
