// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The message window: the application title as caption, the text at the top left, one
// "OK" button below it, centred, that is both default and cancel. Fixed in size, sized
// to its text, centred on the screen, modal to the whole program.
class MessageForm : public QDialog
{
    Q_OBJECT

public:
    explicit MessageForm(const QString &message, QWidget *parent = nullptr);

    QString text() const;
    QPushButton *okButton() const { return m_ok; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void copyToClipboard() const;

    QLabel *m_text;
    QPushButton *m_ok;
};
