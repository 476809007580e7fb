# The library-graph check on graphs of its own: each case gives the libraries' link lines and
# the faults the check must report. Run as a script: cmake -P LibraryGraphTest.cmake.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/PlayroomLibraryGraph.cmake")

set(failures 0)

# check_case(NAME "<lib>:<dep>,<dep>;<lib>:..." "<expected fault>;...")
function(check_case name graph expected)
    set(nodes "")
    foreach(line IN LISTS graph)
        string(REPLACE ":" ";" parts "${line}")
        list(GET parts 0 node)
        list(APPEND nodes ${node})
        set(PLAYROOM_DEPS_${node} "")
        list(LENGTH parts count)
        if(count GREATER 1)
            list(GET parts 1 dependencies)
            string(REPLACE "," ";" PLAYROOM_DEPS_${node} "${dependencies}")
        endif()
    endforeach()
    playroom_library_graph_faults(faults NODES ${nodes})
    if(NOT "${faults}" STREQUAL "${expected}")
        message(SEND_ERROR "${name}: expected [${expected}] got [${faults}]")
        math(EXPR failed "${failures} + 1")
        set(failures ${failed} PARENT_SCOPE)
    endif()
endfunction()

check_case("a layered graph with shared lower libraries"
    "engine:Threads;framework:engine;widgets:framework,engine;scenes:widgets,framework;app:scenes,widgets,engine"
    "")
check_case("a library that names a dependency twice"
    "engine;framework:engine,engine"
    "framework names engine twice")
check_case("two libraries on both sides of each other"
    "engine;framework:engine,widgets;widgets:framework"
    "cycle: framework -> widgets -> framework")
check_case("a cycle through a third library, reached from below it"
    "app:scenes;scenes:framework;framework:widgets;widgets:scenes"
    "cycle: scenes -> framework -> widgets -> scenes")
check_case("a library linking itself"
    "engine:engine"
    "cycle: engine -> engine")
check_case("link features and system libraries are leaves"
    "host:engine,jvm;engine:Threads,dl"
    "")

# The generator expressions that only say how a target is linked.
foreach(item "$<LINK_ONLY:playroom_engine>" "$<LINK_LIBRARY:WHOLE_ARCHIVE,playroom_engine>"
             "playroom_engine")
    playroom_link_item_target("${item}" target)
    if(NOT target STREQUAL "playroom_engine")
        message(SEND_ERROR "${item} names [${target}], not playroom_engine")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "${failures} library-graph case(s) failed")
endif()
