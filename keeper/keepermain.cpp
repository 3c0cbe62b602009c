// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

// The clipboard keeper: started by the editor as it ends, with the clipboard's
// content on standard input. It holds the desktop's clipboard until another program
// takes it, then ends: on X11 as a Qt program, on Wayland through the compositor's
// data-control protocol.

#include "datacontrolclipboard.h"
#include "keeperroute.h"
#include "keeperwire.h"
#include "waylandformats.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

#include <csignal>
#include <cstdio>

namespace {

QByteArray standardInput()
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return {};
    return input.readAll();
}

int holdX11Clipboard(int argc, char **argv, QMimeData *data)
{
    // Through the X server even where a Wayland compositor runs it.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(data);
    QObject::connect(
        clipboard, &QClipboard::changed, &application, [clipboard](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
                QCoreApplication::quit();
        });
    return application.exec();
}

} // namespace

int main(int argc, char **argv)
{
    auto *data = new QMimeData;
    KeeperWire::deserialize(standardInput(), *data);
    if (data->formats().isEmpty()) {
        delete data;
        return 0;
    }
    switch (KeeperRoute::forThisSession()) {
    case KeeperRoute::X11Selection:
    case KeeperRoute::XWaylandSelection:
        return holdX11Clipboard(argc, argv, data);
    case KeeperRoute::WaylandDataControl:
        // A program that closes its end early must not end the keeper.
        std::signal(SIGPIPE, SIG_IGN);
        DataControlClipboard::serve(WaylandFormats::of(*data));
        break;
    case KeeperRoute::WaylandCompositor:
    case KeeperRoute::NoDesktop:
        break;
    }
    delete data;
    return 0;
}
