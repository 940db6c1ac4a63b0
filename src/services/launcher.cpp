// SPDX-License-Identifier: MIT
// Starting a program: posix_spawn, and the child reaped from the event loop.
#include "launcher.h"

#include "browsercommand.h"
#include "error.h"
#include "links.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

/// Whether there is a program at `program`; a bare name is looked up on the PATH.
bool programExists(const QString& program)
{
    if (program.isEmpty())
        return false;
    // A bare name is looked up on the PATH, as exec does; anything with a separator is a path.
    if (!program.contains(QLatin1Char('/')))
        return !QStandardPaths::findExecutable(program).isEmpty();
    const QFileInfo info(program);
    return info.exists() && !info.isDir();
}

/// A started program until it is reaped, and the verdict on it that someone waits for.
struct Watch {
    pid_t child = 0;
    QString program;
    QElapsedTimer started;
    QPointer<QObject> context;
    Launcher::Verdict verdict;

    /// Hands the verdict over once, from the event loop, if its receiver is still there.
    void give(const std::optional<Error>& failure)
    {
        if (!verdict)
            return;
        Launcher::Verdict pending = std::exchange(verdict, {});
        if (context)
            QTimer::singleShot(0, context.data(), [pending, failure] { pending(failure); });
    }

    /// The child has ended with `status` (as waitpid() gives it).
    void ended(int status)
    {
        if (started.elapsed() > Launcher::failureWindowMs || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            give(std::nullopt);
            return;
        }
        const QString how = WIFEXITED(status) ? QStringLiteral("ended with status %1").arg(WEXITSTATUS(status))
                                              : QStringLiteral("was ended by signal %1 (%2)")
                                                    .arg(WTERMSIG(status))
                                                    .arg(QString::fromLocal8Bit(strsignal(WTERMSIG(status))));
        give(Error::standard(Error::ProgramFailed, Error::quoted(program) + u' ' + how));
    }
};

/// Reaps `child` once it has ended, without ever blocking the event loop, and gives the
/// watch's verdict: a failure when it ends badly within the failure window, else nothing
/// once it ends well or the window has passed.
///
/// The browser is started as our own child, so that starting it costs one spawn and not the
/// fork of a whole GUI program (a double fork copies our page tables twice and grows with the
/// list). Our child must be waited for, or it stays behind as a zombie; SIGCHLD would be shared
/// with everything else in the process. A pidfd becomes readable when its process ends: the
/// event loop watches it and waits for exactly that child, at once, and for no other. Where
/// a sandbox refuses pidfds, the child is looked at now and then until it has ended. Its
/// output is never read: a pipe it outlived would end it with SIGPIPE.
void reapWhenEnded(const std::shared_ptr<Watch>& watch)
{
    QCoreApplication* const application = QCoreApplication::instance();
    if (!application)
        return; // no event loop: whoever inherits the child when we end waits for it
    // Through syscall(): Debian 12's <sys/pidfd.h> cannot be included from C++ (it lacks extern "C").
    const int pidfd = int(syscall(SYS_pidfd_open, watch->child, 0)); // close-on-exec, as every pidfd
    // Owned by the application, so that a watch still waiting when the program ends goes with it.
    QObject* owner = nullptr;
    if (pidfd < 0) {
        auto* poll = new QTimer(application);
        // Often while a failure would still be reported, seldom after that.
        poll->setInterval(250);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, watch] {
            int status = 0;
            if (waitpid(watch->child, &status, WNOHANG) == 0)
                return;
            watch->ended(status);
            poll->deleteLater();
        });
        QTimer::singleShot(Launcher::failureWindowMs, poll, [poll] { poll->setInterval(1000); });
        poll->start();
        owner = poll;
    } else {
        auto* notifier = new QSocketNotifier(pidfd, QSocketNotifier::Read, application);
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, watch, pidfd] {
            notifier->setEnabled(false);
            int status = 0;
            if (waitpid(watch->child, &status, WNOHANG) == watch->child)
                watch->ended(status);
            close(pidfd);
            notifier->deleteLater();
        });
        owner = notifier;
    }
    if (watch->verdict)
        QTimer::singleShot(Launcher::failureWindowMs, owner, [watch] { watch->give(std::nullopt); });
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
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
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
int spawn(const QString& program, const QStringList& arguments, QObject* context, Launcher::Verdict verdict)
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
    if (failure != 0)
        return failure;
    auto watch = std::make_shared<Watch>();
    watch->child = child;
    watch->program = program;
    watch->started.start();
    watch->context = context ? context : QCoreApplication::instance();
    watch->verdict = std::move(verdict);
    reapWhenEnded(watch);
    return 0;
}

/// Starts `program` with `arguments`, as openUrl() promises.
void startProgram(const QString& program, const QStringList& arguments, QObject* context, Launcher::Verdict verdict)
{
    if (program.isEmpty())
        throw Error::forFile(Error::FileNotFound, program);
    const int failure = spawn(program, arguments, context, std::move(verdict));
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

} // namespace

void Launcher::openUrl(const QString& browser, const QString& url, QObject* context, Verdict verdict)
{
    if (browser.isEmpty())
        throw Error(Error::ValueNotFound,
                    QStringLiteral("No browser program is chosen: the Browser value is empty. ") + missingBrowserHint);
    const BrowserCommand command = BrowserCommand::fromValue(browser);
    Links::checkOpenable(url);
    startProgram(command.program, command.argumentsFor(url), context, std::move(verdict));
}
