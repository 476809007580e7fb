# The desktop host's services (package org.playroom.host.desktop): property store, downloads,
# content server, patcher, MD5, dialogs, notifications, event log and app launch, and the
# DesktopBackend that puts them behind the host classes (hence playroom-host), built into
# their own jar (playroom-desktop-services), and their JUnit tests, one ctest test per test
# class (label host). Include this file from desktop/CMakeLists.txt; it refers to its own folder
# through CMAKE_CURRENT_LIST_DIR, so it works from wherever it is included.
find_package(Java 17 REQUIRED COMPONENTS Development Runtime)
include(UseJava)

set(PLAYROOM_SERVICES_DIR ${CMAKE_CURRENT_LIST_DIR})
# The services read and write JSON with Jackson's streaming core (Debian's
# libjackson2-core-java); every class path that holds the services' jar holds this one too.
find_jar(PLAYROOM_JACKSON_CORE_JAR NAMES jackson-core PATHS /usr/share/java)
if(NOT PLAYROOM_JACKSON_CORE_JAR)
    message(FATAL_ERROR "jackson-core.jar is missing: run scripts/bootstrap (libjackson2-core-java)")
endif()
set(PLAYROOM_JUNIT_JARS /usr/share/java/junit4.jar /usr/share/java/hamcrest-core.jar)
file(GLOB PLAYROOM_SERVICES_SOURCES CONFIGURE_DEPENDS
     ${PLAYROOM_SERVICES_DIR}/src/main/java/org/playroom/host/desktop/*.java)
file(GLOB PLAYROOM_SERVICES_TEST_SOURCES CONFIGURE_DEPENDS
     ${PLAYROOM_SERVICES_DIR}/src/test/java/org/playroom/host/desktop/*.java)

# Compile flags apply to the jars made here only; the includer's own value is restored below.
set(playroom_saved_java_flags "${CMAKE_JAVA_COMPILE_FLAGS}")
set(CMAKE_JAVA_COMPILE_FLAGS -encoding UTF-8 --release 17 -Xlint:all,-serial)
if(PLAYROOM_WERROR)
    list(APPEND CMAKE_JAVA_COMPILE_FLAGS -Werror)
endif()

add_jar(playroom-desktop-services
    SOURCES ${PLAYROOM_SERVICES_SOURCES}
    INCLUDE_JARS playroom-host ${PLAYROOM_JACKSON_CORE_JAR}
    OUTPUT_DIR ${CMAKE_BINARY_DIR}/desktop)
# What a class path needs for the services: their jar and the JSON library's.
get_target_property(playroom_services_jar playroom-desktop-services JAR_FILE)
set(PLAYROOM_SERVICES_CLASSPATH "${playroom_services_jar}:${PLAYROOM_JACKSON_CORE_JAR}"
    CACHE INTERNAL "class path of the desktop services")

if(PLAYROOM_SERVICES_TEST_SOURCES)
    foreach(jar IN LISTS PLAYROOM_JUNIT_JARS)
        if(NOT EXISTS ${jar})
            message(FATAL_ERROR "${jar} is missing: run scripts/bootstrap (junit4, libhamcrest-java)")
        endif()
    endforeach()
    add_jar(playroom-desktop-services-tests
        SOURCES ${PLAYROOM_SERVICES_TEST_SOURCES}
        INCLUDE_JARS playroom-desktop-services playroom-host ${PLAYROOM_JACKSON_CORE_JAR}
                     ${PLAYROOM_JUNIT_JARS}
        OUTPUT_DIR ${CMAKE_BINARY_DIR}/desktop)
    get_target_property(playroom_services_tests_jar playroom-desktop-services-tests JAR_FILE)
    get_target_property(playroom_services_host_jar playroom-host JAR_FILE)
    list(JOIN PLAYROOM_JUNIT_JARS ":" playroom_junit_path)
    set(PLAYROOM_SERVICES_TEST_CLASSPATH
        "${playroom_services_tests_jar}:${PLAYROOM_SERVICES_CLASSPATH}:${playroom_services_host_jar}:${playroom_junit_path}")
    foreach(source IN LISTS PLAYROOM_SERVICES_TEST_SOURCES)
        get_filename_component(class ${source} NAME_WE)
        if(class MATCHES "Test$")
            set(native_options)
            if(class STREQUAL "NativeMd5Test" AND NOT PLAYROOM_SANITIZE)
                # With libplayroom loaded, its JNI use checked. (A sanitizer build of the
                # library cannot be loaded into an uninstrumented java process.)
                set(native_options -Xcheck:jni -Djava.library.path=$<TARGET_FILE_DIR:playroom>
                    -Dplayroom.loadLibrary=true)
            endif()
            add_test(NAME host.java.${class}
                COMMAND ${Java_JAVA_EXECUTABLE} ${native_options} -cp ${PLAYROOM_SERVICES_TEST_CLASSPATH}
                        org.junit.runner.JUnitCore org.playroom.host.desktop.${class}
                WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
            set_tests_properties(host.java.${class} PROPERTIES LABELS host TIMEOUT 180)
        endif()
    endforeach()
endif()

set(CMAKE_JAVA_COMPILE_FLAGS "${playroom_saved_java_flags}")
