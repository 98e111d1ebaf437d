# Clang takes only UTF-8 for -fexec-charset, so a clang build compiles system code from copies
# whose non-ASCII literals are spelt as CP932 octal escapes (cmake/cp932_literals.py), which
# gives the bytes g++ -fexec-charset=CP932 gives.

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(QUILLON_CP932_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/cp932_literals.py)
set(QUILLON_CP932_HEADERS ${CMAKE_BINARY_DIR}/cp932-headers)

# Headers are included by their path from the top, so one copy of every header, searched before
# the source tree, serves all system targets.
function(_quillon_cp932_header_target)
    if(TARGET quillon_cp932_headers)
        return()
    endif()
    set(headers)
    foreach(area platform classlib shared reprint webext toolbar tools tests)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${area}/*.h)
        list(APPEND headers ${found})
    endforeach()
    set(stamp ${QUILLON_CP932_HEADERS}/.stamp)
    add_custom_command(OUTPUT ${stamp}
                       COMMAND Python3::Interpreter ${QUILLON_CP932_SCRIPT}
                               --source-root ${PROJECT_SOURCE_DIR}
                               --output-root ${QUILLON_CP932_HEADERS} --stamp ${stamp} ${headers}
                       DEPENDS ${QUILLON_CP932_SCRIPT} ${headers}
                       COMMENT "Spelling the headers' literals in CP932"
                       VERBATIM)
    add_custom_target(quillon_cp932_headers DEPENDS ${stamp})
endfunction()

# Called at the end of the target's folder, once every source has been added.
function(_quillon_cp932_sources target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    set(copies)
    foreach(source IN LISTS sources)
        if(source MATCHES "^\\$<")
            list(APPEND copies ${source})
            continue()
        endif()
        if(IS_ABSOLUTE ${source})
            set(path ${source})
        else()
            set(path ${folder}/${source})
        endif()
        cmake_path(NORMAL_PATH path)
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${path} NORMALIZE inside)
        if(NOT inside OR NOT path MATCHES "\\.(cpp|cc|cxx)$")
            list(APPEND copies ${source})
            continue()
        endif()
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
        set(root ${CMAKE_CURRENT_BINARY_DIR}/cp932-${target})
        add_custom_command(OUTPUT ${root}/${relative}
                           COMMAND Python3::Interpreter ${QUILLON_CP932_SCRIPT}
                                   --source-root ${PROJECT_SOURCE_DIR} --output-root ${root}
                                   ${path}
                           DEPENDS ${QUILLON_CP932_SCRIPT} ${path}
                           VERBATIM)
        list(APPEND copies ${root}/${relative})
    endforeach()
    set_property(TARGET ${target} PROPERTY SOURCES ${copies})
endfunction()

# quillon_cp932_literals(<target>): the target's sources and the headers it includes are
# compiled from CP932-spelt copies. Call it in the target's own folder.
function(quillon_cp932_literals target)
    _quillon_cp932_header_target()
    add_dependencies(${target} quillon_cp932_headers)
    target_include_directories(${target} BEFORE PRIVATE ${QUILLON_CP932_HEADERS})
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _quillon_cp932_sources [[${target}]])")
endfunction()

# The rewriting is checked against g++'s own conversion wherever g++ builds.
function(_quillon_cp932_test)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_test(NAME cp932_literals_match_gxx
                 COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/tests/cp932_literals_test.sh
                         ${QUILLON_CP932_SCRIPT} ${CMAKE_CXX_COMPILER})
    endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _quillon_cp932_test)
