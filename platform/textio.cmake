# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

# Lossless text file reading and writing; part of zapiskor_core.
set(ZAPISKOR_TEXTIO_SOURCES
    fileio.h fileio.cpp
    filedescriptor.h filedescriptor.cpp
    filelock.h filelock.cpp
    filebackup.h filebackup.cpp
    tempfile.h tempfile.cpp
    singlebytetable.h singlebytetable.cpp
    textcodec.h textcodec.cpp
    textdecoder.h textdecoder.cpp
    textencoder.h textencoder.cpp
    savetarget.h savetarget.cpp
    textfilereader.h textfilereader.cpp
    textsave.h textsave.cpp
    textfilewriter.h textfilewriter.cpp
)
