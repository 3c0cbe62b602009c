# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

zapiskor_add_test(tst_rules LIBS zapiskor_core GUILESS)
