# Build rules shared by every folder.

add_compile_options(-Wall -Wextra)
if(QUILLON_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
# ThreadSanitizer cannot be combined with AddressSanitizer, so it is a build of its own.
if(QUILLON_TSAN)
    if(QUILLON_SANITIZE)
        message(FATAL_ERROR "QUILLON_TSAN and QUILLON_SANITIZE exclude each other")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# System code (vellum, the web extensions, gantry, and their tests) keeps its literals as
# Shift-JIS bytes at run time, as the Windows originals did.
function(quillon_system_code target)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        quillon_cp932_literals(${target})
    else()
        target_compile_options(${target} PRIVATE -fexec-charset=CP932)
    endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/Cp932Literals.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Fuzz.cmake)

# quillon_library(name [SHARED|STATIC] SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# Platform areas are shared libraries so that a program and the modules it loads
# (statmon.so, the web extensions) see one copy of each area's state.
function(quillon_library name)
    cmake_parse_arguments(ARG "STATIC" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
    if(ARG_STATIC)
        add_library(${name} STATIC ${ARG_SOURCES})
    else()
        add_library(${name} SHARED ${ARG_SOURCES})
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# quillon_test(name SOURCES ... [LIBS ...] [SYSTEM] [SERIAL] [TIMEOUT s])
# Each test case runs in a process of its own, so every case gets a fresh machine root
# and the suite runs in parallel.
function(quillon_test name)
    cmake_parse_arguments(ARG "SYSTEM;SERIAL" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} quillon_testing GTest::gtest GTest::gmock
                                          GTest::gtest_main)
    if(ARG_SYSTEM)
        quillon_system_code(${name})
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 60)
    endif()
    include(GoogleTest)
    # Tests are headless whatever the shell chose; X tests start their own server.
    # SERIAL: tests that load the whole machine, or that time what they see, run alone.
    set(serial FALSE)
    if(ARG_SERIAL)
        set(serial TRUE)
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT QUILLON_DISPLAY=headless
                                    RUN_SERIAL ${serial})
endfunction()
