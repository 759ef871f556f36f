# One helper for every folder's tests:
#   zmv_add_tests(NAME base_tests SOURCES a_test.cpp ... LIBS zmv_base ... [LABELS x]
#                 [ENVIRONMENT VAR=value] [RESOURCE_LOCK name] [FIXTURES_REQUIRED name])
# builds one GoogleTest executable and registers its cases with ctest, each
# with the given environment variable; cases sharing a RESOURCE_LOCK never
# run at the same time; with FIXTURES_REQUIRED each case runs after the
# fixture's setup test.
include(GoogleTest)

function(zmv_add_tests)
    cmake_parse_arguments(T "" "NAME;RESOURCE_LOCK;ENVIRONMENT;FIXTURES_REQUIRED" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    zmv_warnings(${T_NAME})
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
