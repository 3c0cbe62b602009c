# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

zapiskor_add_test(tst_application
    SOURCES ../app/startup.h
    LIBS zapiskor_platform)
target_include_directories(tst_application PRIVATE ${PROJECT_SOURCE_DIR}/app)

zapiskor_add_test(tst_tform1 SOURCES modalspy.h keyboard.h LIBS zapiskor_mainform)

zapiskor_add_test(tst_clipboard SOURCES modalspy.h keyboard.h LIBS zapiskor_mainform)
zapiskor_add_test(tst_messageform SOURCES modalspy.h keyboard.h LIBS zapiskor_mainform)
zapiskor_add_test(tst_highdpi LIBS zapiskor_mainform)
