# libFuzzer targets for the paths that take outside input.
#
# With QUILLON_FUZZ (clang only) the whole tree is built with coverage, AddressSanitizer and
# UndefinedBehaviorSanitizer, and each quillon_fuzzer() is a libFuzzer program (scripts/fuzz runs
# them). Without it, each is a replay program that ctest runs over the target's seeds and
# regression inputs, so an input that once found a fault stays a test in every build.

option(QUILLON_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(QUILLON_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "QUILLON_FUZZ needs clang (CXX=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    add_custom_target(quillon_fuzzers)
    file(WRITE ${CMAKE_BINARY_DIR}/fuzzers.txt "")
endif()

# quillon_fuzzer(<name> SOURCES ... [LIBS ...] [DEFINITIONS ...] [DEPENDS ...] [SYSTEM] [EXPORTS])
# The fuzz target <name>, whose seeds are in corpus/<name>/, dictionary in <name>.dict and
# fault-finding inputs in regressions/<name>/, all beside the calling CMakeLists.txt. DEPENDS:
# targets it loads at run time; EXPORTS: its own definitions (a no-op Sleep) stand in for the
# platform's in the libraries it loads.
function(quillon_fuzzer name)
    cmake_parse_arguments(ARG "SYSTEM;EXPORTS" "" "SOURCES;LIBS;DEFINITIONS;DEPENDS" ${ARGN})
    set(here ${CMAKE_CURRENT_SOURCE_DIR})
    if(QUILLON_FUZZ)
        add_executable(${name} ${ARG_SOURCES})
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        add_dependencies(quillon_fuzzers ${name})
        file(APPEND ${CMAKE_BINARY_DIR}/fuzzers.txt
             "${name}\t${here}/corpus/${name}\t${here}/${name}.dict\t${here}/regressions/${name}\n")
    else()
        add_executable(${name}_replay ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/FuzzReplay.cpp)
        add_test(NAME ${name}_replay COMMAND ${name}_replay ${here}/corpus/${name}
                                                          ${here}/regressions/${name})
        set_tests_properties(${name}_replay PROPERTIES TIMEOUT 120)
        set(name ${name}_replay)
    endif()
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_compile_definitions(${name} PRIVATE ${ARG_DEFINITIONS})
    if(ARG_DEPENDS)
        add_dependencies(${name} ${ARG_DEPENDS})
    endif()
    if(ARG_EXPORTS)
        set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
    endif()
    if(ARG_SYSTEM)
        quillon_system_code(${name})
    endif()
endfunction()
