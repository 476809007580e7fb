# cmake -P MakeCatalogue.cmake: the configuration document the content server hands out. Reads
# the source document, puts the server's base address in place of @CONTENT_BASE_URL@, writes
# every package's size and MD5 into its "data" and the MD5 of every patched file into its
# descriptor ("md5"), taking them from the files under ROOT that the addresses name.
#   -DSOURCE=<catalogue.json> -DROOT=<content folder> -DBASE=<base address ending in "/">
#   -DOUT=<config.json>
foreach(name SOURCE ROOT BASE OUT)
    if(NOT DEFINED ${name})
        message(FATAL_ERROR "MakeCatalogue.cmake needs -D${name}=...")
    endif()
endforeach()

file(READ "${SOURCE}" doc)
string(REPLACE "@CONTENT_BASE_URL@" "${BASE}" doc "${doc}")
string(LENGTH "${BASE}" base_length)

# The file under ROOT that an address of the content server names.
function(local_file address out)
    string(FIND "${address}" "${BASE}" at)
    if(NOT at EQUAL 0)
        message(FATAL_ERROR "${address} is not an address of ${BASE}")
    endif()
    string(SUBSTRING "${address}" ${base_length} -1 relative)
    set(path "${ROOT}/${relative}")
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "${address}: ${path} was not built")
    endif()
    set(${out} "${path}" PARENT_SCOPE)
endfunction()

foreach(list album_list album_list_ko)
    string(JSON count ERROR_VARIABLE missing LENGTH "${doc}" ${list})
    if(missing)
        continue()
    endif()
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON type TYPE "${doc}" ${list} ${i} data)
        if(NOT type STREQUAL "OBJECT")
            continue()
        endif()
        string(JSON address GET "${doc}" ${list} ${i} data url)
        local_file("${address}" path)
        file(SIZE "${path}" size)
        file(MD5 "${path}" md5)
        string(JSON doc SET "${doc}" ${list} ${i} data size "${size}")
        string(JSON doc SET "${doc}" ${list} ${i} data checksum "\"${md5}\"")
    endforeach()
endforeach()

string(JSON count LENGTH "${doc}" config)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
    string(JSON type TYPE "${doc}" config ${i} vt)
    if(NOT type STREQUAL "STRING")
        continue()
    endif()
    string(JSON vt GET "${doc}" config ${i} vt)
    if(NOT vt STREQUAL "file")
        continue()
    endif()
    string(JSON descriptor GET "${doc}" config ${i} v)
    string(JSON address GET "${descriptor}" url)
    local_file("${address}" path)
    file(MD5 "${path}" md5)
    # The descriptor is a JSON text inside a JSON text: its quotes are escaped.
    string(JSON doc SET "${doc}" config ${i} v
           "\"{\\\"url\\\": \\\"${address}\\\", \\\"md5\\\": \\\"${md5}\\\"}\"")
endforeach()

file(WRITE "${OUT}.tmp" "${doc}\n")
file(RENAME "${OUT}.tmp" "${OUT}")
