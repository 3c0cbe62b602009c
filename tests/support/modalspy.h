// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "modalrunner.h"

#include <QDialog>
#include <QMessageBox>
#include <QStringList>

#include <functional>

// How long an answer may wait for a file dialog to list its folder or to close after a name
// is confirmed: both look at the disk on a thread of their own, which a machine with every
// core busy may not run for a while (QTest's default is 5 s).
constexpr int fileDialogTimeout = 30000;

// Answers every modal window of the program instead of a person and remembers what
// each one showed.
class ModalSpy
{
public:
    struct Shown
    {
        QString className;
        bool fileDialog = false;
        QString title;
        QString text;
        int icon = -1;
        int buttons = 0;
        Qt::WindowModality modality = Qt::NonModal;
    };

    explicit ModalSpy(std::function<int(QDialog &)> answer = {})
        : m_answer(std::move(answer))
        , m_scope([this](QDialog &dialog) { return record(dialog); })
    { }

    const QList<Shown> &shown() const { return m_shown; }

private:
    int record(QDialog &dialog)
    {
        Shown entry;
        entry.className = QString::fromLatin1(dialog.metaObject()->className());
        entry.fileDialog = dialog.inherits("QFileDialog");
        entry.title = dialog.windowTitle();
        entry.modality = dialog.windowModality();
        if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
            entry.text = box->text();
            entry.icon = box->icon();
            entry.buttons = box->standardButtons();
        }
        m_shown.append(entry);
        return m_answer ? m_answer(dialog) : int(QDialog::Rejected);
    }

    std::function<int(QDialog &)> m_answer;
    QList<Shown> m_shown;
    ModalRunner::Scope m_scope;
};
