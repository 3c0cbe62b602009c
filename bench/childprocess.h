// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "benchclock.h"

#include <QByteArray>
#include <QStringList>

#include <sys/types.h>

// A program the benchmark starts: in a process group of its own, killed with the driver,
// its output kept when asked for. The destructor ends it if it still runs.
class ChildProcess
{
public:
    enum class Output { Discard, Keep };

    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // environment empty: the driver's own. False when the program could not be started.
    bool start(const QStringList &arguments, const QStringList &environment = {},
        Output output = Output::Discard);

    pid_t pid() const { return m_pid; }
    bool isRunning();
    // Waits until the process ends or the deadline passes; false on the deadline.
    bool waitForExit(BenchClock::time_point deadline);
    // The moment the end was noticed; waitForExit notices it within a fraction of a ms.
    BenchClock::time_point endedAt() const { return m_endedAt; }
    bool succeeded() const;
    // Ends the whole process group: SIGTERM, then SIGKILL after a grace period.
    void terminate();

    QByteArray output() const { return m_output; }
    QByteArray errors() const { return m_errors; }

private:
    bool reap(int flags);
    void readPipes(int timeoutMs);
    void closePipes();

    pid_t m_pid = -1;
    int m_pidFd = -1;
    int m_outFd = -1;
    int m_errFd = -1;
    int m_status = 0;
    bool m_ended = false;
    BenchClock::time_point m_endedAt;
    QByteArray m_output;
    QByteArray m_errors;
};
