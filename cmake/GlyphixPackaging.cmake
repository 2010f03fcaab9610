# CPack: the Debian package from a system-layout build, the portable archive from a
# portable-layout build. scripts/package.sh makes both, each in its own build folder.

set(CPACK_PACKAGE_NAME "glyphix")
set(CPACK_PACKAGE_VENDOR "The Glyphix! authors")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "encode and decode text with substitution keys you write yourself")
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
    # Read here rather than named as CPACK_PACKAGE_DESCRIPTION_FILE, which CPack escapes for
    # XML (its quotes would reach the control file as &quot;).
    file(READ "${PROJECT_SOURCE_DIR}/share/debian/description" CPACK_DEBIAN_PACKAGE_DESCRIPTION)
    set(CPACK_DEBIAN_PACKAGE_SECTION "text")
    set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # Qt finds its platform plugins at run time, so dpkg-shlibdeps can't see that the window
    # needs them; libqt6gui6 only recommends them.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
    # Key > Open Key Folder hands the folder to xdg-open where no desktop portal takes it.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
    set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
    set(CPACK_DEBIAN_COMPRESSION_TYPE "xz")
else()
    set(CPACK_GENERATOR "TGZ")
    # One folder, named like the archive, holding the programs, the sample keys and the texts.
    set(CPACK_PACKAGE_FILE_NAME
        "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}")
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()

include(CPack)
