// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "anynamefiledialog.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <unistd.h>

// Lets the user confirm a file name longer than the file system allows, which then reaches the
// caller like any other choice. typedNameTooLong() decides for the button, the Enter key and
// accept() alike; other names take QFileDialog's usual course.
AnyNameFileDialog::AnyNameFileDialog(QWidget *parent)
    : QFileDialog(parent)
{
    setOption(QFileDialog::DontUseNativeDialog);
}

void AnyNameFileDialog::acceptOverlongNames()
{
    // Qt's own name for the field in its non-native dialog; if it is not found, nothing is
    // connected.
    if (auto *nameField = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        connect(nameField, &QLineEdit::textChanged, this, [this] { enableConfirmation(); });
}

void AnyNameFileDialog::accept()
{
    // Goes past QFileDialog::accept() and its checks of the name.
    if (typedNameTooLong())
        QDialog::accept();
    else
        QFileDialog::accept();
}

void AnyNameFileDialog::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && typedNameTooLong()) {
        accept();
        return;
    }
    QFileDialog::keyPressEvent(event);
}

bool AnyNameFileDialog::typedNameTooLong() const
{
    const QStringList chosen = selectedFiles();
    if (chosen.isEmpty())
        return false;
    const QFileInfo file(chosen.first());
    if (file.exists())
        return false;
    const long maxLength = ::pathconf(QFile::encodeName(file.path()).constData(), _PC_NAME_MAX);
    // The limit counts encoded bytes: in UTF-8, 200 letters "ż" take 400 and exceed a limit of
    // 255. A negative result means no limit is known.
    return maxLength >= 0 && QFile::encodeName(file.fileName()).size() > maxLength;
}

void AnyNameFileDialog::enableConfirmation()
{
    auto *buttons = findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    if (!buttons || !typedNameTooLong())
        return;
    const auto role
        = acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open;
    // Only ever enables the button; disabling it is left to QFileDialog.
    if (QPushButton *confirm = buttons->button(role))
        confirm->setEnabled(true);
}
