// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "childprocess.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Starts a program in a process group of its own, collects its output and notices its end.
// Starting forks and leaves the parent with up to three descriptors: a pidfd and the read ends of
// two pipes. Waiting alternates between asking for the exit status and sleeping in poll on those
// descriptors, and empties the pipes as it goes, since a child facing a full pipe would block and
// never end. Termination is built on the same wait.
extern char **environ;

namespace {

constexpr auto gracePeriod = std::chrono::seconds(3);

std::vector<QByteArray> encoded(const QStringList &strings)
{
    std::vector<QByteArray> bytes;
    for (const QString &s : strings)
        bytes.push_back(QFile::encodeName(s));
    return bytes;
}

// The result points into the byte arrays, so they must outlive it unchanged; execve finds the end
// of the list by the closing null.
std::vector<char *> pointers(std::vector<QByteArray> &strings)
{
    std::vector<char *> list;
    for (QByteArray &s : strings)
        list.push_back(s.data());
    list.push_back(nullptr);
    return list;
}

} // namespace

ChildProcess::~ChildProcess()
{
    if (m_pid > 0 && !m_ended)
        terminate();
    closePipes();
}

bool ChildProcess::start(
    const QStringList &arguments, const QStringList &environment, Output output)
{
    // Prepared before the fork, so that the child needs no heap allocation between fork and
    // execve.
    std::vector<QByteArray> argumentBytes = encoded(arguments);
    std::vector<QByteArray> environmentBytes = encoded(environment);
    std::vector<char *> argv = pointers(argumentBytes);
    std::vector<char *> envp = pointers(environmentBytes);
    char **childEnvironment = environment.isEmpty() ? environ : envp.data();

    int outPipe[2] = { -1, -1 };
    int errPipe[2] = { -1, -1 };
    if (output == Output::Keep
        && (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0))
        return false;
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    // Both sides of the fork set the process group, so it exists whichever runs first and a signal
    // to -m_pid can reach it.
    if (pid == 0) {
        ::setpgid(0, 0);
        // A driver that dies takes its children along.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent ended before prctl took effect, the death signal would never come; a
        // changed parent id reveals that.
        if (::getppid() != parent)
            ::_exit(127);
        const int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(output == Output::Keep ? outPipe[1] : devNull, STDOUT_FILENO);
        ::dup2(output == Output::Keep ? errPipe[1] : devNull, STDERR_FILENO);
        ::execve(argv[0], argv.data(), childEnvironment);
        ::_exit(127);
    }
    ::setpgid(pid, pid);
    m_pid = pid;
    m_ended = false;
    m_pidFd = int(::syscall(SYS_pidfd_open, pid, 0));
    // The parent gives up its write ends, or its reads would never see the end of the output.
    if (output == Output::Keep) {
        ::close(outPipe[1]);
        ::close(errPipe[1]);
        m_outFd = outPipe[0];
        m_errFd = errPipe[0];
    }
    return true;
}

bool ChildProcess::reap(int flags)
{
    // A process can be reaped only once, so the first result is kept and later calls answer from
    // it.
    if (m_ended)
        return true;
    const pid_t got = ::waitpid(m_pid, &m_status, flags);
    if (got == m_pid) {
        m_ended = true;
        m_endedAt = BenchClock::now();
    }
    return m_ended;
}

bool ChildProcess::isRunning()
{
    return m_pid > 0 && !reap(WNOHANG);
}

// Waits up to timeoutMs for output or the end of the process, and takes what came.
void ChildProcess::readPipes(int timeoutMs)
{
    pollfd fds[3];
    nfds_t count = 0;
    for (const int fd : { m_pidFd, m_outFd, m_errFd }) {
        if (fd >= 0)
            fds[count++] = { fd, POLLIN, 0 };
    }
    if (count == 0 || m_pidFd < 0) {
        // Without a pidfd the end can only be seen by asking again and again.
        timeoutMs = std::min(timeoutMs, 1);
    }
    if (count > 0)
        ::poll(fds, count, timeoutMs);
    else
        ::usleep(useconds_t(timeoutMs) * 1000);
    char buffer[65536];
    for (int *fd : { &m_outFd, &m_errFd }) {
        if (*fd < 0)
            continue;
        // Asking poll before each read keeps a silent but open pipe from blocking the loop.
        pollfd one { *fd, POLLIN, 0 };
        while (::poll(&one, 1, 0) > 0) {
            const ssize_t got = ::read(*fd, buffer, sizeof buffer);
            if (got <= 0) {
                ::close(*fd);
                *fd = -1;
                break;
            }
            (fd == &m_outFd ? m_output : m_errors).append(buffer, got);
        }
    }
}

bool ChildProcess::waitForExit(BenchClock::time_point deadline)
{
    if (m_pid <= 0)
        return true;
    while (!reap(WNOHANG)) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - BenchClock::now());
        // Whole milliseconds are compared, so 0.4 ms left counts as 0 and ends the wait.
        if (left.count() <= 0)
            return false;
        readPipes(int(std::min<qint64>(left.count(), 100)));
    }
    // A grandchild may still hold the pipes: their end is not waited for long.
    const auto drainDeadline = BenchClock::now() + std::chrono::seconds(2);
    while ((m_outFd >= 0 || m_errFd >= 0) && BenchClock::now() < drainDeadline)
        readPipes(10);
    return true;
}

bool ChildProcess::succeeded() const
{
    // A failed execve shows here, as exit code 127, since start() has already returned true by
    // then.
    return m_ended && WIFEXITED(m_status) && WEXITSTATUS(m_status) == 0;
}

void ChildProcess::terminate()
{
    if (m_pid <= 0 || m_ended)
        return;
    ::kill(-m_pid, SIGTERM);
    if (!waitForExit(BenchClock::now() + gracePeriod)) {
        ::kill(-m_pid, SIGKILL);
        // This second wait also collects the killed process's exit status.
        waitForExit(BenchClock::now() + gracePeriod);
    }
    // Whatever the group started and left behind goes too.
    ::kill(-m_pid, SIGKILL);
}

void ChildProcess::closePipes()
{
    for (int *fd : { &m_pidFd, &m_outFd, &m_errFd }) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}
