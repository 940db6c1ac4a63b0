// SPDX-License-Identifier: MIT
// Starting a program on POSIX systems: posix_spawn, and the child reaped from the event loop.
#include "launcher.h"

#include "error.h"
#include "launcher_common.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

/// Reaps `child` once it has ended, without ever blocking the event loop.
///
/// The browser is started as our own child, so that starting it costs one spawn and not the
/// fork of a whole GUI program (a double fork copies our page tables twice and grows with the
/// list). Our child must be waited for, or it stays behind as a zombie; SIGCHLD would be shared
/// with everything else in the process. A pidfd becomes readable when its process ends: the
/// event loop watches it and waits for exactly that child, at once, and for no other. Where
/// the kernel has no pidfds, the child is looked at now and then until it has ended.
void reapWhenEnded(pid_t child)
{
    if (!QCoreApplication::instance())
        return; // no event loop: whoever inherits the child when we end waits for it
#ifdef SYS_pidfd_open
    const int pidfd = int(syscall(SYS_pidfd_open, child, 0)); // close-on-exec, as every pidfd
#else
    const int pidfd = -1;
#endif
    // Owned by the application, so that a watch still waiting when the program ends goes with it.
    QCoreApplication* const application = QCoreApplication::instance();
    if (pidfd < 0) {
        auto* poll = new QTimer(application);
        poll->setInterval(1000);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, child] {
            if (waitpid(child, nullptr, WNOHANG) != 0)
                poll->deleteLater();
        });
        poll->start();
        return;
    }
    auto* notifier = new QSocketNotifier(pidfd, QSocketNotifier::Read, application);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, child, pidfd] {
        notifier->setEnabled(false);
        waitpid(child, nullptr, WNOHANG);
        close(pidfd);
        notifier->deleteLater();
    });
}

/// What the spawn needs besides the arguments: standard input from /dev/null, a session of
/// its own (it outlives us and our terminal) and the default action for SIGPIPE, which we
/// may ignore.
class SpawnSetup {
public:
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &pipe);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
        flags |= POSIX_SPAWN_SETSID;
#endif
        posix_spawnattr_setflags(&attributes, flags);
    }
    ~SpawnSetup()
    {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

/// Starts `program` with posix_spawn: glibc's spawn shares our memory until the exec (no copy
/// of the page tables) and reports a failed exec synchronously, so the error is known here.
/// Returns 0 or the errno of the failure.
int spawn(const QString& program, const QStringList& arguments)
{
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> encoded;
    encoded.reserve(arguments.size());
    for (const QString& argument : arguments)
        encoded.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    argv.reserve(encoded.size() + 2);
    argv.push_back(const_cast<char*>(path.constData()));
    for (QByteArray& argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const SpawnSetup setup;
    pid_t child = 0;
    // A bare name is looked up on the PATH, as a shell would, but no shell is involved.
    const bool bare = !program.contains(QLatin1Char('/'));
    const int failure =
        bare ? posix_spawnp(&child, path.constData(), &setup.actions, &setup.attributes, argv.data(), environ)
             : posix_spawn(&child, path.constData(), &setup.actions, &setup.attributes, argv.data(), environ);
    if (failure == 0)
        reapWhenEnded(child);
    return failure;
}

} // namespace

void Launcher::startProgram(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty())
        throw Error::forFile(Error::FileNotFound, program);
    const int failure = spawn(program, arguments);
    if (failure == 0)
        return;
    // Looked at only after a failure, so that a start costs no lookup: ENOENT also comes from
    // a script whose interpreter is missing, and EACCES from a folder, so the errno alone does
    // not say whether the program is there.
    if (!programExists(program))
        throw Error::forFile(Error::FileNotFound, program);
    throw Error::standard(Error::ProgramNotStarted,
                          program + QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(failure)) + u')');
}
