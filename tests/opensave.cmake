# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

# Tests of the open and save commands: the file dialogs and the edit area's line store.
foreach(name IN ITEMS tst_filedialogs tst_openandsave)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
        zapiskor_add_test(${name} SOURCES modalspy.h keyboard.h LIBS zapiskor_mainform)
    endif()
endforeach()

zapiskor_add_test(tst_documenttext LIBS zapiskor_platform)
