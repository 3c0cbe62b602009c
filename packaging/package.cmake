# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

# The manual pages, and the Debian package built from the install rules (`make package`):
# Debian's layout under /usr, dependencies from the binaries plus what the program loads
# at run time, the copyright file and the Debian changelog.

set(zapiskor_package zapiskor)
set(zapiskor_maintainer "Zespół Zapiskora <zespol@zapiskor.pl>")
set(zapiskor_homepage "https://zapiskor.pl/")
set(packaging_dir ${CMAKE_CURRENT_LIST_DIR})
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)

find_program(GZIP gzip REQUIRED)

# Compressed as Debian ships them: the most, without name or time stamp.
function(zapiskor_gzip source output)
    get_filename_component(folder ${output} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    add_custom_command(
        OUTPUT ${output}
        COMMAND sh -c "\"$0\" -9nc \"$1\" >\"$2\"" ${GZIP} ${source} ${output}
        DEPENDS ${source}
        VERBATIM)
endfunction()

zapiskor_gzip(${PROJECT_SOURCE_DIR}/docs/man/zapiskor.1 ${packaging_out}/man/en/zapiskor.1.gz)
zapiskor_gzip(${PROJECT_SOURCE_DIR}/docs/man/zapiskor.pl.1 ${packaging_out}/man/pl/zapiskor.1.gz)
install(FILES ${packaging_out}/man/en/zapiskor.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging_out}/man/pl/zapiskor.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/pl/man1)

# The Debian version: upstream version, package revision and the release built on, so
# that the packages for two releases differ and the newer release's sorts higher:
# 1.0-1+deb12 < 1.0-1+deb13 < 1.0-1+deb14. Testing has no version number in os-release
# until its release; its code name gives the number it will have.
cmake_host_system_information(RESULT distribution_id QUERY DISTRIB_ID)
cmake_host_system_information(RESULT distribution_version QUERY DISTRIB_VERSION_ID)
cmake_host_system_information(RESULT distribution_codename QUERY DISTRIB_VERSION_CODENAME)
set(debian_release_numbers bookworm=12 trixie=13 forky=14 duke=15)
set(deb_revision 1)
if(distribution_id STREQUAL "debian")
    if(NOT distribution_version)
        foreach(pair IN LISTS debian_release_numbers)
            if(pair MATCHES "^${distribution_codename}=([0-9]+)$")
                set(distribution_version ${CMAKE_MATCH_1})
            endif()
        endforeach()
    endif()
    if(distribution_version MATCHES "^([0-9]+)")
        string(APPEND deb_revision "+deb${CMAKE_MATCH_1}")
    else()
        message(WARNING "Debian \"${distribution_codename}\" has no release number known here "
            "(packaging/package.cmake): its package will sort below those of numbered releases")
    endif()
endif()
set(deb_version ${PROJECT_VERSION}-${deb_revision})
set(deb_distribution ${distribution_codename})
if(NOT deb_distribution)
    set(deb_distribution unstable)
endif()
set(deb_maintainer ${zapiskor_maintainer})
configure_file(${packaging_dir}/changelog.in ${packaging_out}/changelog.Debian @ONLY)
zapiskor_gzip(${packaging_out}/changelog.Debian ${packaging_out}/changelog.Debian.gz)

add_custom_target(zapiskor_package_files ALL DEPENDS
    ${packaging_out}/man/en/zapiskor.1.gz
    ${packaging_out}/man/pl/zapiskor.1.gz
    ${packaging_out}/changelog.Debian.gz)
# The tests install the build into a scratch root.
if(TARGET zapiskor_tests)
    add_dependencies(zapiskor_tests zapiskor_package_files)
endif()

# Only in the package, not in `make install`.
install(FILES ${packaging_dir}/copyright ${packaging_out}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${zapiskor_package}
    COMPONENT debian
    EXCLUDE_FROM_ALL)

# The save path reads Qt's private text storage, so the package may only be installed
# with the very Qt it was built against: Debian's Qt core library provides a virtual
# package for its private ABI (qt6-base-abi on Debian 12, qt6-base-private-abi on 13).
function(zapiskor_qt_private_abi result)
    set(${result} "" PARENT_SCOPE)
    find_program(DPKG_QUERY dpkg-query)
    if(NOT DPKG_QUERY)
        return()
    endif()
    get_target_property(qt_core_library Qt6::Core LOCATION)
    file(REAL_PATH ${qt_core_library} qt_core_library)
    execute_process(COMMAND ${DPKG_QUERY} --search ${qt_core_library}
        OUTPUT_VARIABLE owner RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0 OR NOT owner MATCHES "^([^:,]+)")
        message(WARNING "${qt_core_library} belongs to no Debian package: "
            "the package cannot name the Qt private ABI it needs")
        return()
    endif()
    set(qt_core_package ${CMAKE_MATCH_1})
    execute_process(COMMAND ${DPKG_QUERY} --show "--showformat=\${Provides}" ${qt_core_package}
        OUTPUT_VARIABLE provides)
    if(NOT provides MATCHES "(qt6-base(-private)?-abi \\(= [^)]+\\))")
        message(WARNING "${qt_core_package} provides no Qt private ABI package: ${provides}")
        return()
    endif()
    set(${result} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
zapiskor_qt_private_abi(qt_private_abi)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${zapiskor_package})
set(CPACK_PACKAGE_VENDOR "Zespół Zapiskora")
set(CPACK_PACKAGE_CONTACT ${zapiskor_maintainer})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# One package of the program's files and the Debian-only ones.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)

set(CPACK_DEBIAN_PACKAGE_NAME ${zapiskor_package})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${deb_revision})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${zapiskor_maintainer})
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${zapiskor_homepage})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small plain-text editor with a Polish user interface")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Zapiskor opens one window with a menu bar and one large edit area. Open a
text file, edit it, save it under a name you choose, and move text through
the desktop's clipboard; text copied in the editor can still be pasted after
it has ended.

Files are read and written as plain text in the locale's character set, and
a file saved unchanged comes back byte for byte. A save that fails leaves the
old file as it was.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Libraries from the binaries; the rest is loaded at run time: the X11 platform plugin,
# Qt's Polish translations (dialog and button texts) and the hicolor theme the icon goes
# into. On Wayland the program uses Qt's Wayland plugin, recommended as Debian's Qt
# recommends it; the keeper speaks the compositor's data-control protocol itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(runtime_depends qt6-qpa-plugins qt6-translations-l10n hicolor-icon-theme)
list(JOIN runtime_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# The private ABI, unless dpkg-shlibdeps names it already: known once the binaries are built.
configure_file(${packaging_dir}/privateabi.cmake.in ${packaging_out}/privateabi.cmake.in @ONLY)
file(GENERATE OUTPUT ${packaging_out}/privateabi.cmake INPUT ${packaging_out}/privateabi.cmake.in)
set(CPACK_PROJECT_CONFIG_FILE ${packaging_out}/privateabi.cmake)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")

include(CPack)
