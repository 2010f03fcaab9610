# Helpers shared by every folder's CMakeLists.txt.

# glyphix_set_warnings(target): the project's warning list, errors when GLYPHIX_WERROR is on.
function(glyphix_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
        $<$<BOOL:${GLYPHIX_WERROR}>:-Werror>)
endfunction()

# glyphix_add_gtest(name SOURCES a.cpp ... LIBS lib ...): a GoogleTest executable, registered
# with ctest test by test.
function(glyphix_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    find_package(GTest REQUIRED)
    include(GoogleTest)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    glyphix_set_warnings(${name})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# glyphix_add_qt_test(name SOURCES a.cpp ... LIBS lib ...): a Qt Test executable that runs
# headless.
function(glyphix_add_qt_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    qt_add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    glyphix_set_warnings(${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
