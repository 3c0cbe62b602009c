// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFileDialog>

// Qt's dialog greys out its button for a new name longer than the folder allows and
// then ignores Return: the user would be left without an answer. Such a name is
// returned as typed instead, and opening or creating it fails with a message.
class AnyNameFileDialog : public QFileDialog
{
    Q_OBJECT

public:
    explicit AnyNameFileDialog(QWidget *parent);

    // Call once the accept mode is set: it decides which button confirms.
    void acceptOverlongNames();

protected:
    void accept() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool typedNameTooLong() const;
    void enableConfirmation();
};
