# The Windows resources of a program: its icon (assets/glyphix.ico, which Explorer also shows
# for the key files the installer registers) and its version information. Nothing elsewhere.
function(glyphix_windows_resources target description)
    if(NOT WIN32)
        return()
    endif()
    set(GLYPHIX_RC_NAME "${target}")
    set(GLYPHIX_RC_FILE "${target}.exe")
    set(GLYPHIX_RC_DESCRIPTION "${description}")
    set(GLYPHIX_RC_ICON "${PROJECT_SOURCE_DIR}/assets/glyphix.ico")
    # A version of two numbers (0.6) has no minor or patch of its own in CMake's variables
    # when one is missing; the resource's four fields need numbers.
    set(GLYPHIX_RC_MINOR "${PROJECT_VERSION_MINOR}")
    set(GLYPHIX_RC_PATCH "${PROJECT_VERSION_PATCH}")
    if(GLYPHIX_RC_MINOR STREQUAL "")
        set(GLYPHIX_RC_MINOR 0)
    endif()
    if(GLYPHIX_RC_PATCH STREQUAL "")
        set(GLYPHIX_RC_PATCH 0)
    endif()
    set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc")
    configure_file("${PROJECT_SOURCE_DIR}/cmake/program_resources.rc.in" "${rc}" @ONLY)
    target_sources(${target} PRIVATE "${rc}")
endfunction()
