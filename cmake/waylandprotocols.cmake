# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

# zapiskor_wayland_client_code(<sources variable> <protocol XML>...)
# Turns each protocol definition into wayland-scanner's client header and code, in the
# calling folder's build folder under protocols/, and sets the variable to those files.
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)

function(zapiskor_wayland_client_code sources)
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/protocols)
    file(MAKE_DIRECTORY ${generated})
    set(files)
    foreach(xml IN LISTS ARGN)
        get_filename_component(protocol ${xml} NAME_WE)
        set(header ${generated}/${protocol}-client-protocol.h)
        set(code ${generated}/${protocol}-protocol.c)
        add_custom_command(OUTPUT ${header}
            COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${header}
            DEPENDS ${xml} VERBATIM)
        add_custom_command(OUTPUT ${code}
            COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${code}
            DEPENDS ${xml} VERBATIM)
        list(APPEND files ${header} ${code})
    endforeach()
    set_source_files_properties(${files} PROPERTIES SKIP_AUTOGEN ON)
    set(${sources} ${files} PARENT_SCOPE)
endfunction()
