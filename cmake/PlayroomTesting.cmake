# playroom_add_test(NAME LABEL <subsystem...> SOURCES <files...> [LIBS <targets...>])
# One GoogleTest binary; every test case becomes a ctest test carrying the subsystem label
# (or labels: an end-to-end test of one subsystem carries "e2e" and the subsystem's), so
# `ctest -L engine` runs one subsystem. Cases are listed when ctest runs (PRE_TEST), which
# keeps sanitizer builds from executing test binaries at build time.
enable_testing()
include(GoogleTest)

function(playroom_add_test name)
    cmake_parse_arguments(T "" "" "LABEL;SOURCES;LIBS" ${ARGN})
    if(NOT T_LABEL)
        message(FATAL_ERROR "playroom_add_test(${name}) needs a LABEL")
    endif()
    # Under the sanitizers: the GCC 12 runtime's __tls_get_addr interceptor can misread a
    # dynamic TLS block of the GL driver as an old glibc header, and LeakSanitizer's tracer then
    # crashes at exit after every test passed. Tests that set no ASAN_OPTIONS of their own get
    # the interceptor switched off; leak checking stays on.
    set(environment "${PLAYROOM_TEST_ENVIRONMENT}")
    if(PLAYROOM_SANITIZE AND NOT environment MATCHES "ASAN_OPTIONS=")
        list(APPEND environment "ASAN_OPTIONS=intercept_tls_get_addr=0")
    endif()
    list(GET T_LABEL 0 first_label)
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} playroom_test_support GTest::gmock
                          GTest::gtest_main)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
        PROPERTIES LABELS ${first_label})
    # The environment (and a list of labels) is set by a script of our own that ctest runs
    # after the discovered cases are defined: gtest_discover_tests would split a list of
    # several values.
    set(properties)
    if(environment)
        string(APPEND properties " ENVIRONMENT [==[${environment}]==]")
    endif()
    list(LENGTH T_LABEL label_count)
    if(label_count GREATER 1)
        string(APPEND properties " LABELS [==[${T_LABEL}]==]")
    endif()
    if(properties)
        set(environment_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
        file(WRITE "${environment_script}"
             "if(NOT \"\${${name}_TESTS}\" STREQUAL \"\")\n"
             "  set_tests_properties(\${${name}_TESTS} PROPERTIES${properties})\n"
             "endif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${environment_script}")
    endif()
endfunction()

# playroom_use_test_jvm(NAME CLASSPATH <jars...>)
# A test binary that runs the bridge against the test VM: the VM finds the host classes on
# CLASSPATH, and the whole bridge archive goes in, as its JNI entry points are referenced by
# nothing but the VM.
function(playroom_use_test_jvm name)
    cmake_parse_arguments(T "" "" "CLASSPATH" ${ARGN})
    list(JOIN T_CLASSPATH ":" classpath)
    target_compile_definitions(${name} PRIVATE PLAYROOM_TEST_CLASSPATH="${classpath}")
    set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON
                          LINK_LIBRARY_OVERRIDE_playroom_host WHOLE_ARCHIVE)
    add_dependencies(${name} playroom-host playroom-host-test)
endfunction()
