// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messageform.h"

#include "tapplication.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

MessageForm::MessageForm(const QString &message, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_text(new QLabel(message, this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
{
    // The message can appear while there is no Application object; the caption is then Qt's
    // application name.
    setWindowTitle(Application ? Application->Title() : QCoreApplication::applicationName());
    setWindowModality(Qt::ApplicationModal);
    // Without this the label would guess the format, and a message containing markup would be
    // rendered instead of shown literally.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    // Ties the window to the layout's size hint, so it fits the text and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_text, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_ok, 0, Qt::AlignHCenter);
    m_ok->setFocus();
}

QString MessageForm::text() const
{
    return m_text->text();
}

void MessageForm::keyPressEvent(QKeyEvent *event)
{
    // Copy is caught before QDialog sees the key; other keys, Return and Esc among them, get the
    // dialog's usual handling.
    if (event->matches(QKeySequence::Copy)) {
        copyToClipboard();
        return;
    }
    // Esc is the button's: the window answers it as cancel, like a click on "OK".
    QDialog::keyPressEvent(event);
}

void MessageForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // The frame, title bar included, is centred in the area left free by panels. move() takes
        // the frame's corner too, so the two agree.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

// Puts caption, message and button label on the clipboard, with a dashed line before, between and
// after them: for caption "T" and message "M" that is dashes, T, dashes, M, dashes, OK, dashes.
void MessageForm::copyToClipboard() const
{
    const QString line = QStringLiteral("---------------------------\n");
    QGuiApplication::clipboard()->setText(
        line + windowTitle() + u'\n' + line + text() + u'\n' + line + m_ok->text() + u'\n' + line);
}
