# CPack: the Debian package from a system-layout build, the portable archive from a
# portable-layout build. scripts/package.sh makes both, each in its own build folder.

set(CPACK_PACKAGE_NAME "glyphix")
set(CPACK_PACKAGE_VENDOR "The Glyphix! authors")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(glyphix_summary "encode and decode text with substitution keys you write yourself")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES TRUE)
# Only the binary packages; the sources are the repository itself.
set(CPACK_SOURCE_GENERATOR "")

if(GLYPHIX_LAYOUT STREQUAL "system")
    # The project has no mail address; docs/packaging.md says why this one lies under the
    # reserved domain .invalid, and whoever distributes the package names themselves here.
    set(GLYPHIX_PACKAGE_MAINTAINER "The Glyphix! authors <authors@glyphix.invalid>" CACHE STRING
        "The Maintainer field of the Debian package: a name and a mail address")
    set(CPACK_GENERATOR "DEB")
    set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
    set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GLYPHIX_PACKAGE_MAINTAINER}")
    set(CPACK_DEBIAN_PACKAGE_SECTION "text")
    set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
    set(CPACK_DEBIAN_COMPRESSION_TYPE "xz")

    # Two packages from the one build, one per install component (cmake/GlyphixInstall.cmake):
    # glyphix-cli, which needs only the C and C++ runtime, and glyphix, the window, which needs
    # glyphix-cli's keys and Qt. docs/packaging.md says why each file is where it is.
    set(CPACK_DEB_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_ALL ${GLYPHIX_CLI_COMPONENT})
    if(GLYPHIX_BUILD_WINDOWS)
        list(APPEND CPACK_COMPONENTS_ALL ${GLYPHIX_WINDOW_COMPONENT})
    endif()
    set(CPACK_DEBIAN_PACKAGE_SOURCE "glyphix")
    # Read here rather than named as CPACK_PACKAGE_DESCRIPTION_FILE, which CPack escapes for
    # XML (its quotes would reach the control file as &quot;). The first line is the summary;
    # CPACK_PACKAGE_DESCRIPTION_SUMMARY stays unset, else CPack puts it above each package's own.
    file(READ "${PROJECT_SOURCE_DIR}/share/debian/description-cli" glyphix_cli_description)
    file(READ "${PROJECT_SOURCE_DIR}/share/debian/description" glyphix_window_description)

    set(CPACK_DEBIAN_CLI_PACKAGE_NAME "glyphix-cli")
    set(CPACK_DEBIAN_CLI_DESCRIPTION
        "encode and decode text with substitution keys, on the command line\n${glyphix_cli_description}")

    set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME "glyphix")
    set(CPACK_DEBIAN_WINDOW_DESCRIPTION
        "${glyphix_summary}\n${glyphix_window_description}")
    # The samples and glyphix-cli's files of this very build; Qt finds its platform plugins at
    # run time, so dpkg-shlibdeps can't see that the window needs them, and libqt6gui6 only
    # recommends them.
    set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS
        "glyphix-cli (= ${CPACK_PACKAGE_VERSION}), qt6-qpa-plugins")
    # qt6-wayland: the platform plugin for a Wayland session, without which Qt falls back to
    # X11 (and the compositor never sees the application id) or, forced onto Wayland, can't
    # start. xdg-utils: Key > Open Key Folder hands the folder to xdg-open where no desktop
    # portal takes it. Fonts for every character of the sample and gallery keys, which DejaVu,
    # Debian's default, partly lacks (runes, mathematical letters, circled letters, fullwidth
    # forms), so they would show as empty boxes: Noto's core fonts, and a CJK font for the
    # fullwidth forms (docs/packaging.md). A colour emoji font, without which flags and family
    # emoji in a key or a text draw as boxes.
    set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS
        "qt6-wayland, xdg-utils, fonts-noto-core, fonts-noto-cjk | fonts-wqy-microhei, fonts-noto-color-emoji")
else()
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${glyphix_summary}")
    set(CPACK_GENERATOR "TGZ")
    # One folder, named like the archive, holding the programs, the sample keys and the texts.
    set(CPACK_PACKAGE_FILE_NAME
        "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}")
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()

include(CPack)
