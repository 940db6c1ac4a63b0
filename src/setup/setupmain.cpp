// SPDX-License-Identifier: MIT
#include "autostart.h"
#include "error.h"
#include "launch.h"
#include "setup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// Setup is the default when no option picks another command.
enum class Command { Setup, Launch, Autostart, NoAutostart };

// Kept together so that parse() can add all three options and then count which of them are set.
struct Options {
    QCommandLineOption launch{QStringLiteral("launch"),
                              QStringLiteral("Then start hopmark (the one beside this program, else the one on the "
                                             "PATH), whether setup succeeded or not: the menu entry's command.")};
    QCommandLineOption autostart{QStringLiteral("autostart"),
                                 QStringLiteral("Only make Hopmark start at login, with an entry in the autostart "
                                                "folder that runs this program with --launch.")};
    QCommandLineOption noAutostart{QStringLiteral("no-autostart"),
                                   QStringLiteral("Only remove the entry that makes Hopmark start at login.")};
};

/// Reads the command line; returns the status to end with when there is nothing more to do
/// (help, version, a usage error), and sets `command` otherwise.
std::optional<int> parse(const QCoreApplication& app, Command& command)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Creates what Hopmark needs to start and is missing: its settings and the link folder.\n"
                       "A value that exists is never changed, so it can run any time."));
    // Not addHelpOption(): its --help-all would list Qt's options, which mean nothing here.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays help on commandline options."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const Options options;
    parser.addOptions({options.launch, options.autostart, options.noAutostart});

    QString problem;
    if (!parser.parse(app.arguments()))
        problem = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        problem =
            QStringLiteral("takes no arguments: ") + Error::quoted(parser.positionalArguments().join(QLatin1Char(' ')));
    else if (parser.isSet(options.launch) + parser.isSet(options.autostart) + parser.isSet(options.noAutostart) > 1)
        problem = QStringLiteral("--launch, --autostart and --no-autostart go one at a time");
    // A usage error prints its reason and then the help to standard error, and ends with status 2.
    if (!problem.isEmpty()) {
        QTextStream(stderr) << "hopmark-setup: " << problem << Qt::endl << parser.helpText();
        return 2;
    }
    // Help and version come after the usage checks, so --help with a stray argument still ends
    // with 2.
    if (parser.isSet(help)) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    if (parser.isSet(version)) {
        QTextStream(stdout) << "hopmark-setup " HOPMARK_VERSION << Qt::endl;
        return 0;
    }
    // At most one of the three can be set by now, so this order only picks, never overrides.
    command = parser.isSet(options.launch)        ? Command::Launch
              : parser.isSet(options.autostart)   ? Command::Autostart
              : parser.isSet(options.noAutostart) ? Command::NoAutostart
                                                  : Command::Setup;
    return std::nullopt;
}

// Every command other than Autostart removes the entry.
int autostart(Command command, QTextStream& out, QTextStream& err)
{
    try {
        // applicationFilePath is this program itself, so the entry runs hopmark-setup --launch and
        // not hopmark directly.
        if (command == Command::Autostart)
            Autostart::enable(QCoreApplication::applicationFilePath(), out);
        else
            Autostart::disable(out);
    } catch (const Error& error) {
        err << "hopmark-setup: " << error.description() << Qt::endl;
        return 1;
    }
    return 0;
}

/// Runs setup and hands over to hopmark. A failed setup still starts it: started from the
/// menu, its own report is the one the user gets to see.
int launch(QTextStream& out, QTextStream& err)
{
    Setup::run(out, err);
    const QString program = Launch::findProgram(QCoreApplication::applicationDirPath());
    if (program.isEmpty()) {
        err << "hopmark-setup: hopmark is neither beside this program nor on the PATH" << Qt::endl;
        return 1;
    }
    // Flushed before execv replaces the process image, which would drop anything still buffered in
    // the streams.
    out.flush();
    err.flush();
    Launch::execProgram(program);
    // Reached only when execv failed.
    err << "hopmark-setup: cannot start " << QDir::toNativeSeparators(program) << ": " << std::strerror(errno)
        << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    // Built before parse(), which reads its arguments; applicationFilePath and applicationDirPath
    // also need it.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("hopmark-setup"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HOPMARK_VERSION));
    Command command = Command::Setup;
    // A status means help, version or a usage error has already been handled.
    if (const auto status = parse(app, command))
        return *status;

    QTextStream out(stdout);
    QTextStream err(stderr);
    switch (command) {
    case Command::Launch:
        return launch(out, err);
    case Command::Autostart:
    case Command::NoAutostart:
        return autostart(command, out, err);
    case Command::Setup:
        break;
    }
    // Plain setup: its status is the program's.
    return Setup::run(out, err);
}
