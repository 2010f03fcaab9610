# Where `cmake --install` puts things, for the two layouts of GLYPHIX_LAYOUT.
#   portable: one folder that the user owns, holding the executables, the sample keys, README
#             and LICENSE; the key folder is the executables' own directory.
#   system:   the usual tree under a prefix such as /usr or /usr/local: executables in bin/,
#             the sample keys in share/glyphix/, the desktop files, icons, man pages and the
#             completion where the desktop and the shell look for them. On Windows, the
#             installer's folder: the executables at its top, the sample keys in samples\.
# Nothing here is compiled into the programs: an installed tree finds its data relative to the
# executable, so it works wherever it is unpacked.
#
# Every file belongs to one of two install components, which are the two Debian packages
# (debian/rules, docs/packaging.md): "cli", glyphix-cli with its manual page,
# completion and the sample keys, which needs no Qt; and "window", the Qt program with its
# desktop entry, icons, metainfo and manual page. The portable archive holds both.
set(GLYPHIX_CLI_COMPONENT cli)
set(GLYPHIX_WINDOW_COMPONENT window)

# The application id: the name of the desktop file, the icon and the AppStream component, and
# what the program gives the desktop (QGuiApplication::setDesktopFileName). docs/packaging.md
# says why it lies under the reserved domain .invalid.
set(GLYPHIX_APP_ID "invalid.glyphix.Glyphix")

# GNUInstallDirs would name the documentation folder after the CMake project ("Glyphix"); the
# package and its files are called glyphix.
if(NOT CMAKE_INSTALL_DOCDIR)
    set(CMAKE_INSTALL_DOCDIR "share/doc/glyphix")
endif()
include(GNUInstallDirs)

if(GLYPHIX_LAYOUT STREQUAL "system" AND WIN32)
    # Windows installs a program in one folder of its own (Program Files\Glyphix): the
    # executables and their DLLs at its top, the sample keys that seed each user's key folder
    # in samples\, the gallery in gallery\ as in the portable layout.
    set(GLYPHIX_INSTALL_BINDIR ".")
    set(GLYPHIX_INSTALL_KEYDIR "samples")
    set(GLYPHIX_INSTALL_GALLERYDIR "gallery")
    set(GLYPHIX_INSTALL_DOCDIR ".")
    set(GLYPHIX_INSTALL_CLI_DOCDIR ".")
elseif(GLYPHIX_LAYOUT STREQUAL "system")
    set(GLYPHIX_INSTALL_BINDIR "${CMAKE_INSTALL_BINDIR}")
    set(GLYPHIX_INSTALL_KEYDIR "${CMAKE_INSTALL_DATADIR}/glyphix")
    set(GLYPHIX_INSTALL_GALLERYDIR "${GLYPHIX_INSTALL_KEYDIR}/gallery")
    set(GLYPHIX_INSTALL_DOCDIR "${CMAKE_INSTALL_DOCDIR}")
    # Each Debian package has its own documentation folder, named after the package.
    set(GLYPHIX_INSTALL_CLI_DOCDIR "${CMAKE_INSTALL_DATADIR}/doc/glyphix-cli")
    # The programs look for the sample keys at <executable dir>/../share/glyphix.
    file(RELATIVE_PATH glyphix_keys_from_bin "/prefix/${GLYPHIX_INSTALL_BINDIR}"
         "/prefix/${GLYPHIX_INSTALL_KEYDIR}")
    if(NOT glyphix_keys_from_bin STREQUAL "../share/glyphix")
        message(FATAL_ERROR "The programs find their sample keys at ../share/glyphix from their "
                            "own directory, but CMAKE_INSTALL_BINDIR (${CMAKE_INSTALL_BINDIR}) and "
                            "CMAKE_INSTALL_DATADIR (${CMAKE_INSTALL_DATADIR}) put them at "
                            "${glyphix_keys_from_bin}")
    endif()
else()
    set(GLYPHIX_INSTALL_BINDIR ".")
    set(GLYPHIX_INSTALL_KEYDIR ".")
    set(GLYPHIX_INSTALL_GALLERYDIR "gallery")
    set(GLYPHIX_INSTALL_DOCDIR ".")
    set(GLYPHIX_INSTALL_CLI_DOCDIR ".")
endif()

# Release builds install stripped executables, as `cmake --install --strip` does. The install
# script runs the rules in the order they are declared, so this comes before every target's.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
    install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)" ALL_COMPONENTS)
endif()

# glyphix_install_program(target component): installs an executable of the programs. A stripped
# install also drops the compiler's .comment and the .note sections, as Debian's own packages do.
function(glyphix_install_program target component)
    install(TARGETS ${target} RUNTIME DESTINATION "${GLYPHIX_INSTALL_BINDIR}"
            COMPONENT ${component})
    set(file "${GLYPHIX_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>")
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                --remove-section=.note \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${file}\"
                COMMAND_ERROR_IS_FATAL ANY)
        endif()" COMPONENT ${component})
endfunction()
