// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

// The clipboard keeper: started by the editor as it ends, with the clipboard's
// content on standard input. It holds the desktop's clipboard until another program
// takes it, then ends: on X11 as a Qt program, on Wayland through the compositor's
// data-control protocol. Started with KeeperWire::reportArgument while the editor runs,
// where the compositor refused the content to the editor, it takes the clipboard over
// data-control only and says when it holds it.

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
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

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

bool asksForReport(int argc, char **argv)
{
    return argc == 2 && std::strcmp(argv[1], KeeperWire::reportArgument) == 0;
}

// Once written, standard output goes nowhere: the editor reads one report only, and the
// descriptor must not be left for something else to take.
void reportHeld()
{
    const char *report = KeeperWire::heldReport;
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, report, std::strlen(report));
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere >= 0) {
        ::dup2(nowhere, STDOUT_FILENO);
        ::close(nowhere);
    }
}

void serveDataControl(const QMimeData &data, bool report)
{
    // A program that closes its end early must not end the keeper.
    std::signal(SIGPIPE, SIG_IGN);
    DataControlClipboard::serve(WaylandFormats::of(data), report ? reportHeld : nullptr);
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
    const bool report = asksForReport(argc, argv);
    const KeeperRoute::Route route = KeeperRoute::forThisSession();
    if (report && route != KeeperRoute::WaylandDataControl) {
        delete data;
        return 0;
    }
    switch (route) {
    case KeeperRoute::X11Selection:
    case KeeperRoute::XWaylandSelection:
        return holdX11Clipboard(argc, argv, data);
    case KeeperRoute::WaylandDataControl:
        serveDataControl(*data, report);
        break;
    case KeeperRoute::WaylandCompositor:
    case KeeperRoute::NoDesktop:
        break;
    }
    delete data;
    return 0;
}
