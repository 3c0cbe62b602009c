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
