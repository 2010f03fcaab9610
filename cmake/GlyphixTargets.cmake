# Helpers shared by every folder's CMakeLists.txt.

# Which side of the platform layer a build takes: the files named <unit>_posix.cpp or
# <unit>_windows.cpp in keys/, core/ and cli/.
if(WIN32)
    set(GLYPHIX_SYSTEM windows)
else()
    set(GLYPHIX_SYSTEM posix)
endif()

# The warnings of our own code. Qt, GoogleTest and Google Benchmark come in as imported targets,
# whose include directories are system directories, so their headers stay out of this list's
# reach.
set(GLYPHIX_WARNINGS -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
    -Wold-style-cast)

# A Windows program built with mingw-w64 needs its runtime (libstdc++, libgcc, winpthread) as
# DLLs beside it unless they are linked in; linked in, glyphix-cli.exe and the tests run as they
# stand, under Wine too. A build whose programs ship with those DLLs anyway (beside Qt's) may turn
# it off.
option(GLYPHIX_STATIC_RUNTIME "Link the C++ runtime into each executable (mingw-w64)" ${MINGW})

# glyphix_target_defaults(target): the language standard and the project's warning list, errors
# when GLYPHIX_WERROR is on. Every target of the project calls it once. A library's users need
# C++20 for its headers, so the standard travels with it.
function(glyphix_target_defaults target)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        target_compile_features(${target} PRIVATE cxx_std_20)
    else()
        target_compile_features(${target} PUBLIC cxx_std_20)
    endif()
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
    target_compile_options(${target} PRIVATE ${GLYPHIX_WARNINGS}
        $<$<BOOL:${GLYPHIX_WERROR}>:-Werror>)
    if(GLYPHIX_STATIC_RUNTIME AND type STREQUAL "EXECUTABLE")
        target_link_options(${target} PRIVATE -static)
    endif()
endfunction()

# glyphix_publish_headers(target): makes the headers of the calling folder reachable as
# "<folder>/<name>.h" (for instance "keys/charset.h") by exactly the targets that link target.
# The include directory is a directory of its own in the build tree holding one link, named
# like the folder, to the folder's sources, so that no target sees the whole source tree.
function(glyphix_publish_headers target)
    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    set(root "${PROJECT_BINARY_DIR}/include/${target}")
    get_filename_component(parent "${root}/${folder}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${folder}" SYMBOLIC)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        set(scope INTERFACE)
    else()
        set(scope PUBLIC)
    endif()
    target_include_directories(${target} ${scope} "$<BUILD_INTERFACE:${root}>")
endfunction()

# No test reaches the real user's key folder, whichever layout the build has: a program run by a
# test without a key folder of its own finds the user's data folder in the build tree, and never
# the folder that a GLYPHIX_KEY_DIR of the developer's names.
set(GLYPHIX_TEST_DATA_HOME "XDG_DATA_HOME=${PROJECT_BINARY_DIR}/test-data-home")
set(GLYPHIX_TEST_KEY_DIR "GLYPHIX_KEY_DIR=unset:")

# glyphix_add_gtest(name [POSIX_ONLY|WINDOWS_ONLY] SOURCES a.cpp ... LIBS lib ...): a GoogleTest
# executable, registered with ctest test by test. POSIX_ONLY: its tests are about the POSIX side
# of the platform layer itself (modes, owners, links, signals, fork), and a Windows build leaves
# it out; WINDOWS_ONLY: the same for the Windows side.
function(glyphix_add_gtest name)
    cmake_parse_arguments(ARG "POSIX_ONLY;WINDOWS_ONLY" "" "SOURCES;LIBS" ${ARGN})
    if((ARG_POSIX_ONLY AND WIN32) OR (ARG_WINDOWS_ONLY AND NOT WIN32))
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    glyphix_target_defaults(${name})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "${GLYPHIX_TEST_DATA_HOME}"
        ENVIRONMENT_MODIFICATION "${GLYPHIX_TEST_KEY_DIR}")
endfunction()

# glyphix_add_qt_test(name SOURCES a.cpp ... LIBS lib ...): a Qt Test executable that runs
# headless.
function(glyphix_add_qt_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    qt_add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    glyphix_target_defaults(${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${GLYPHIX_TEST_DATA_HOME}"
        ENVIRONMENT_MODIFICATION "${GLYPHIX_TEST_KEY_DIR}")
endfunction()
