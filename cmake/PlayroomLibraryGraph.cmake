# The check of the project's library graph, run once every target is defined: each library
# names each of its dependencies once, and no library depends on itself through others (no
# library is on both sides of another). A fault stops the configuration with the libraries
# that make it.
#
# playroom_library_graph_faults(OUT NODES <names...>) reads the graph from variables
# PLAYROOM_DEPS_<name> (the names a library's link line gives, in order) and sets OUT to the
# list of faults, each a text: "playroom_a names playroom_b twice" or
# "cycle: playroom_a -> playroom_b -> playroom_a". Names that are not in NODES (system
# libraries, imported targets) are leaves. tests/build runs it on graphs of its own.
#
# playroom_check_library_graph() collects the project's own libraries (targets named
# playroom_* or playroom of the library kinds) from the build and fails on any fault.

# The target a link item names, without the generator expressions that only say how it is
# linked ($<LINK_ONLY:x>, $<LINK_LIBRARY:FEATURE,x>).
function(playroom_link_item_target item out)
    if(item MATCHES "^\\$<LINK_ONLY:([^>]+)>$")
        set(item "${CMAKE_MATCH_1}")
    elseif(item MATCHES "^\\$<LINK_LIBRARY:[^,>]+,([^>]+)>$")
        set(item "${CMAKE_MATCH_1}")
    endif()
    set(${out} "${item}" PARENT_SCOPE)
endfunction()

function(playroom_library_graph_faults out)
    cmake_parse_arguments(G "" "" "NODES" ${ARGN})
    set(faults "")

    # Dependencies named twice.
    foreach(node IN LISTS G_NODES)
        set(seen "")
        foreach(dependency IN LISTS PLAYROOM_DEPS_${node})
            if(dependency IN_LIST seen)
                list(APPEND faults "${node} names ${dependency} twice")
            else()
                list(APPEND seen "${dependency}")
            endif()
        endforeach()
    endforeach()

    # Cycles: a depth-first walk from each library, iterative (CMake functions do not keep
    # locals across recursion well). `path` is the walk's current chain; a dependency found on
    # it closes a cycle. Each cycle is reported once, from its first library in NODES order.
    set(reported "")
    foreach(start IN LISTS G_NODES)
        set(path "${start}")
        set(next_index_${start} 0)
        set(finished "")
        while(path)
            list(GET path -1 node)
            set(index ${next_index_${node}})
            list(LENGTH PLAYROOM_DEPS_${node} count)
            if(index GREATER_EQUAL count)
                list(POP_BACK path)
                list(APPEND finished "${node}")
                continue()
            endif()
            math(EXPR following "${index} + 1")
            set(next_index_${node} ${following})
            list(GET PLAYROOM_DEPS_${node} ${index} dependency)
            if(NOT dependency IN_LIST G_NODES OR dependency IN_LIST finished)
                continue()
            endif()
            if(dependency IN_LIST path)
                if(dependency STREQUAL start AND NOT start IN_LIST reported)
                    list(JOIN path " -> " chain)
                    list(APPEND faults "cycle: ${chain} -> ${start}")
                    list(APPEND reported ${path})
                endif()
                continue()
            endif()
            list(APPEND path "${dependency}")
            set(next_index_${dependency} 0)
        endwhile()
    endforeach()
    set(${out} "${faults}" PARENT_SCOPE)
endfunction()

# Every target defined in `directory` and the folders below it.
function(playroom_targets_below directory out)
    get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(folders DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    foreach(folder IN LISTS folders)
        playroom_targets_below("${folder}" below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} "${targets}" PARENT_SCOPE)
endfunction()

function(playroom_check_library_graph)
    playroom_targets_below("${CMAKE_SOURCE_DIR}" targets)
    set(nodes "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC|SHARED|MODULE|OBJECT|INTERFACE)_LIBRARY$"
           OR NOT target MATCHES "^playroom(_|$)")
            continue()
        endif()
        list(APPEND nodes ${target})
        # A library's own link line; an interface library has only its usage requirements.
        if(type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(items ${target} INTERFACE_LINK_LIBRARIES)
        else()
            get_target_property(items ${target} LINK_LIBRARIES)
        endif()
        set(PLAYROOM_DEPS_${target} "")
        if(items)
            foreach(item IN LISTS items)
                # Links made from another folder come between directory markers (::@...).
                if(item MATCHES "^::@")
                    continue()
                endif()
                playroom_link_item_target("${item}" dependency)
                list(APPEND PLAYROOM_DEPS_${target} "${dependency}")
            endforeach()
        endif()
    endforeach()
    playroom_library_graph_faults(faults NODES ${nodes})
    if(faults)
        list(JOIN faults "\n  " text)
        message(FATAL_ERROR "The library graph is not a clean hierarchy:\n  ${text}")
    endif()
endfunction()
