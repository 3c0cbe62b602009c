# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

# Tests of the lossless text file reading and writing.
zapiskor_add_test(tst_textcodec LIBS zapiskor_core GUILESS)
zapiskor_add_test(tst_textfile LIBS zapiskor_core GUILESS)
