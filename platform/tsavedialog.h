// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "topendialog.h"

// The save-file dialog: the open dialog's settings and behaviour, in save mode. It asks
// nothing before an existing file is chosen.
class TSaveDialog : public TOpenDialog
{
    Q_OBJECT

public:
    using TOpenDialog::TOpenDialog;

protected:
    bool forSaving() const override { return true; }
};
