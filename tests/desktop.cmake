# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

# The program icon and the files that make the program known to desktops (resources/).

get_target_property(app_id zapiskor_icon ZAPISKOR_APP_ID)
get_target_property(icon_map zapiskor_icon ZAPISKOR_ICON_MAP)
get_target_property(icon_png zapiskor_icon ZAPISKOR_ICON_PNG)
get_target_property(desktop_file zapiskor_icon ZAPISKOR_DESKTOP_FILE)
get_target_property(metainfo_file zapiskor_icon ZAPISKOR_METAINFO_FILE)

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
find_program(APPSTREAMCLI appstreamcli REQUIRED)

zapiskor_add_test(tst_icon LIBS zapiskor_mainform Qt6::Gui)
target_compile_definitions(tst_icon PRIVATE
    ZAPISKOR_ICON_MAP="${icon_map}"
    ZAPISKOR_ICON_PNG="${icon_png}")
add_dependencies(tst_icon zapiskor_icon)

add_test(NAME desktop_entry_validates
    COMMAND ${DESKTOP_FILE_VALIDATE} ${desktop_file})
add_test(NAME metainfo_validates
    COMMAND ${APPSTREAMCLI} validate --no-net --strict ${metainfo_file})
add_test(NAME icongen_pixel_maps
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/icongen_maps.sh
        $<TARGET_FILE:zapiskor_icongen> ${icon_map})
add_test(NAME desktop_files_install
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/desktop_install.sh
        ${CMAKE_COMMAND} ${APPSTREAMCLI} ${CMAKE_BINARY_DIR} ${CMAKE_INSTALL_DATADIR}
        ${app_id} ${icon_png})

zapiskor_add_test(tst_desktopfiles GUILESS)
target_compile_definitions(tst_desktopfiles PRIVATE
    ZAPISKOR_APP_ID="${app_id}"
    ZAPISKOR_VERSION="${PROJECT_VERSION}"
    ZAPISKOR_DESKTOP_FILE="${desktop_file}"
    ZAPISKOR_METAINFO_FILE="${metainfo_file}")
