# One helper for every folder's tests:
#   zmv_add_tests(NAME base_tests SOURCES a_test.cpp ... LIBS zmv_base ... [LABELS x]
#                 [ENVIRONMENT VAR=value] [RESOURCE_LOCK name] [FIXTURES_REQUIRED name])
# builds one GoogleTest executable and registers its cases with ctest, each
# with the given environment variable; cases sharing a RESOURCE_LOCK never
# run at the same time; with FIXTURES_REQUIRED each case runs after the
# fixture's setup test.
#
#   zmv_add_fuzz(NAME fuzz_x SOURCES x_fuzz.cpp LIBS zmv_base ...)
# builds one fuzz target (a LLVMFuzzerTestOneInput over one reader or key
# filter) with its seed corpus in fuzz/corpus/NAME. In the fuzzing build
# (ZMV_FUZZ, clang) it is a libFuzzer program and ctest runs it for
# ZMV_FUZZ_SECONDS on a copy of its corpus (test fuzz.NAME); in every other
# build it replays the corpus once (test fuzz.replay.NAME), so the seeds and
# every input found and added there keep passing under the plain and the
# sanitizer builds too. Both tests carry the label "fuzz".
include(GoogleTest)

function(zmv_add_tests)
    cmake_parse_arguments(T "" "NAME;RESOURCE_LOCK;ENVIRONMENT;FIXTURES_REQUIRED" "SOURCES;LIBS;LABELS" ${ARGN})
    # The fuzzing build (ZMV_FUZZ) builds and runs only the fuzz targets:
    # the test programs are declared there but neither built nor registered.
    set(exclude)
    if(ZMV_FUZZ)
        set(exclude EXCLUDE_FROM_ALL)
    endif()
    add_executable(${T_NAME} ${exclude} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    zmv_warnings(${T_NAME})
    if(ZMV_FUZZ)
        return()
    endif()
    set(props TIMEOUT 300)
    if(T_LABELS)
        list(APPEND props LABELS "${T_LABELS}")
    endif()
    if(T_ENVIRONMENT)
        list(APPEND props ENVIRONMENT "${T_ENVIRONMENT}")
    endif()
    if(T_RESOURCE_LOCK)
        list(APPEND props RESOURCE_LOCK "${T_RESOURCE_LOCK}")
    endif()
    if(T_FIXTURES_REQUIRED)
        list(APPEND props FIXTURES_REQUIRED "${T_FIXTURES_REQUIRED}")
    endif()
    gtest_discover_tests(${T_NAME} TEST_PREFIX "${T_NAME}." DISCOVERY_TIMEOUT 60
        PROPERTIES ${props})
endfunction()

set(ZMV_FUZZ_SECONDS 4 CACHE STRING "How long ctest runs each fuzz target, in seconds")
if(ZMV_FUZZ AND NOT TARGET fuzz)
    add_custom_target(fuzz)
endif()

function(zmv_add_fuzz)
    cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${F_NAME} ${F_SOURCES})
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
    zmv_warnings(${F_NAME})
    set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${F_NAME})
    if(ZMV_FUZZ)
        target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
        add_dependencies(fuzz ${F_NAME})
        add_test(NAME fuzz.${F_NAME}
            COMMAND ${PROJECT_SOURCE_DIR}/fuzz/run-fuzz $<TARGET_FILE:${F_NAME}> ${corpus}
                    ${ZMV_FUZZ_SECONDS} ${CMAKE_CURRENT_BINARY_DIR}/artifacts)
        set_tests_properties(fuzz.${F_NAME} PROPERTIES LABELS fuzz TIMEOUT 120)
    else()
        target_sources(${F_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
        add_test(NAME fuzz.replay.${F_NAME} COMMAND ${F_NAME} ${corpus})
        set_tests_properties(fuzz.replay.${F_NAME} PROPERTIES LABELS fuzz TIMEOUT 120)
    endif()
endfunction()
