// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

class EditSession;

// The measuring side of the benchmark, run in a child process of its own for every
// measurement: `zapiskor_bench --child <scenario> <editor|floor> <arguments>`. It prints
// its figures as name=value lines and returns non-zero when it could not measure.
class ChildScenarios
{
public:
    static int run(int argc, char **argv);

private:
    static int open(EditSession &session, const QStringList &arguments);
    static int type(EditSession &session, const QStringList &arguments);
    static int paste(EditSession &session, const QStringList &arguments);
    static int save(EditSession &session, const QStringList &arguments);
    static int singleLine(EditSession &session, const QStringList &arguments);
    static int idle(EditSession &session, const QStringList &arguments);
};
