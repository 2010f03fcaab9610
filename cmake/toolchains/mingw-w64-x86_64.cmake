# Cross-builds for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix).
# The posix thread model is the one whose libstdc++ has std::thread, std::mutex and friends.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(GLYPHIX_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${GLYPHIX_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GLYPHIX_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${GLYPHIX_MINGW_PREFIX}-windres)

# Libraries and headers come from the mingw sysroot and from the prefixes given in
# CMAKE_PREFIX_PATH (Qt built for Windows); programs run during the build come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${GLYPHIX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs built here run under Wine when CTest or the build runs them.
find_program(GLYPHIX_WINE NAMES wine wine64)
if(GLYPHIX_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${GLYPHIX_WINE})
endif()
