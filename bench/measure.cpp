// SPDX-License-Identifier: MIT
#include "measure.h"

#include "benchsupport.h"
#include "xscreen.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The middle of the list's first row.
constexpr int RowX = 30, RowY = 7;

/// Watches for the fake browser's stamp ("<browser>.stamp", renamed into place when whole).
class Stamp {
public:
    // Removing an old stamp first keeps a file left by an earlier run from being taken as this
    // run's answer. The directory is watched for IN_MOVED_TO because the stamp arrives by rename.
    explicit Stamp(const QByteArray& browser) : m_path(browser + ".stamp")
    {
        unlink(m_path.constData());
        m_watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        inotify_add_watch(m_watch, QFileInfo(QString::fromLocal8Bit(browser)).absolutePath().toLocal8Bit().constData(),
                          IN_MOVED_TO);
    }
    ~Stamp() { close(m_watch); }
    Stamp(const Stamp&) = delete;
    Stamp& operator=(const Stamp&) = delete;

    /// The time the browser stamped, in ns, or 0 after `timeoutMs`.
    int64_t wait(int timeoutMs)
    {
        // The file's existence is checked before each poll, so a stamp renamed before the watch
        // woke anything is still found. The inotify events are only drained, never read, since
        // they serve as a wake-up. A return of 0 makes ms() report the time as missing.
        const int64_t deadline = monotonicNs() + int64_t(timeoutMs) * 1'000'000;
        pollfd fd{m_watch, POLLIN, 0};
        while (access(m_path.constData(), F_OK) != 0) {
            const int64_t left = (deadline - monotonicNs()) / 1'000'000;
            if (left <= 0)
                return 0;
            poll(&fd, 1, int(left));
            char events[4096];
            while (read(m_watch, events, sizeof events) > 0) {
            }
        }
        QFile file(QString::fromLocal8Bit(m_path));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        // The file holds "nanoseconds argument-count", as in "123456789 1".
        const QList<QByteArray> fields = file.readAll().trimmed().split(' ');
        // The URL must have come as the one argument.
        if (fields.size() != 2 || fields.at(1) != "1")
            return 0;
        return fields.at(0).toLongLong();
    }

private:
    QByteArray m_path;
    int m_watch = -1;
};

// VmHWM is given in kB, so dividing by 1024 yields MiB. It must be read while the process is
// unreaped, before end(). Gives -1 when the status file or the field is absent.
double peakMiB(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

// Sends SIGTERM and then checks every 10 ms, up to 200 times (about two seconds), before falling
// back to SIGKILL and a blocking wait.
void end(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            break;
        if (i == 199) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        usleep(10'000);
    }
    // Browsers it started and left to us.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

// Either time being 0 (or below) means it was never taken, and the result is then -1.
double ms(int64_t from, int64_t to)
{
    return from > 0 && to > 0 ? double(to - from) / 1e6 : -1;
}

/// The pipe a program writes its start-up stamps to: the read end stays here (non-blocking),
/// the write end goes to the program alone.
struct StampPipe {
    // Both ends are made close-on-exec and non-blocking. Then only the write end's close-on-exec
    // is cleared, so the spawned program inherits it and nothing else.
    StampPipe()
    {
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0)
            fcntl(fds[1], F_SETFD, 0);
    }
    ~StampPipe()
    {
        for (const int fd : fds)
            if (fd >= 0)
                close(fd);
    }
    StampPipe(const StampPipe&) = delete;
    StampPipe& operator=(const StampPipe&) = delete;

    // Passes the inherited descriptor's number to the program in its environment.
    QByteArray variable() const { return "HOPMARK_STARTUP_STAMPS=" + QByteArray::number(fds[1]); }
    void closeWriteEnd()
    {
        close(fds[1]);
        fds[1] = -1;
    }
    /// Each step's first stamp, in ms after `started`.
    std::map<std::string, double> steps(int64_t started) const
    {
        QByteArray text;
        char buffer[4096];
        ssize_t got = 0;
        // Reading stops at an empty or unready pipe. Each line is "name nanoseconds", split at its
        // last space. Emplace keeps the first stamp when a name repeats.
        while ((got = read(fds[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, got);
        std::map<std::string, double> steps;
        for (const QByteArray& line : text.split('\n')) {
            const qsizetype space = line.lastIndexOf(' ');
            if (space <= 0)
                continue;
            steps.emplace(line.left(space).toStdString(), ms(started, line.mid(space + 1).toLongLong()));
        }
        return steps;
    }

    int fds[2] = {-1, -1};
};

} // namespace

// The clock is read just before posix_spawn, so start-up includes the spawn. The click happens
// only once the painted window was seen. The Stamp exists before the click so its watch is in
// place before the browser can rename. Peak memory is taken before end(), and stamps are read
// after it, when the program has written all it will.
Run measure(XScreen& screen, const QByteArrayList& argv, const QByteArrayList& environment, bool filled, bool click,
            const QByteArray& browser)
{
    Run run;
    screen.forget();
    StampPipe stamps;
    std::vector<char*> args = pointers(argv);
    const QByteArrayList withStamps = QByteArrayList(environment) << stamps.variable();
    std::vector<char*> env = pointers(withStamps);
    pid_t pid = 0;
    const int64_t started = monotonicNs();
    const int spawned = posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), env.data());
    // The parent's copy is closed at once so that only the program holds the write end.
    stamps.closeWriteEnd();
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s\n", args[0]);
        return run;
    }
    run.startMs = ms(started, screen.waitForPaint(WindowWidth, WindowHeight, filled, 20'000));
    if (run.startMs >= 0 && click) {
        // Let the program settle, as it would have before a user's click.
        screen.idle(300);
        Stamp stamp(browser);
        const int64_t second = screen.doubleClick(RowX, RowY);
        run.openMs = ms(second, stamp.wait(3'000));
    }
    screen.idle(50);
    run.peakMiB = peakMiB(pid);
    end(pid);
    run.stepsMs = stamps.steps(started);
    return run;
}

// The fake browser is spawned straight from here, timed to its clock reading: the least that
// opening a link can cost.
double spawnFloorMs(const QByteArray& browser)
{
    Stamp stamp(browser);
    char url[] = "http://example.com/";
    char* argv[] = {const_cast<char*>(browser.constData()), url, nullptr};
    pid_t pid = 0;
    const int64_t started = monotonicNs();
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0)
        return -1;
    const double floor = ms(started, stamp.wait(3'000));
    waitpid(pid, nullptr, 0);
    return floor;
}

// The program gets only the given environment. It must print three figures, read, bare and refresh
// milliseconds.
Refresh measureRefresh(const QByteArray& program, const QByteArrayList& environment)
{
    QProcess run;
    QStringList variables;
    for (const QByteArray& variable : environment)
        variables << QString::fromLocal8Bit(variable);
    run.setEnvironment(variables);
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QString::fromLocal8Bit(program), {});
    Refresh refresh;
    // A run over five minutes, a nonzero exit, or output without three fields leaves the Refresh
    // as default-constructed.
    if (!run.waitForFinished(300'000) || run.exitCode() != 0)
        return refresh;
    const QList<QByteArray> fields = run.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() == 3) {
        refresh.readMs = fields.at(0).toDouble();
        refresh.bareMs = fields.at(1).toDouble();
        refresh.refreshMs = fields.at(2).toDouble();
    }
    return refresh;
}
