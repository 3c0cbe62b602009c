// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

// The clipboard keeper: started by the editor as it ends, with the clipboard's
// content on standard input. It owns the desktop's clipboard until another program
// takes it, then ends.

#include "clipboardkeeper.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>

int main(int argc, char **argv)
{
    QByteArray content;
    {
        QFile input;
        if (input.open(stdin, QIODevice::ReadOnly))
            content = input.readAll();
    }
    QGuiApplication application(argc, argv);
    auto *data = new QMimeData;
    ClipboardKeeper::deserialize(content, *data);
    if (data->formats().isEmpty()) {
        delete data;
        return 0;
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(data);
    QObject::connect(
        clipboard, &QClipboard::changed, &application, [clipboard](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
                QCoreApplication::quit();
        });
    return application.exec();
}
