// SPDX-License-Identifier: MIT
#include "startup.h"

#include "error.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFont>
#include <QTextStream>

#include <cstdio>

#include <fontconfig/fontconfig.h>

namespace {

// Set when the platform was chosen here, so that it is not handed on to the browser.
bool g_platformChosen = false;

/// The options that QGuiApplication and QApplication read themselves and every Qt program
/// therefore takes; they are accepted here and not listed in the help.
void addQtOptions(QCommandLineParser& parser)
{
    const char* const withValue[] = {"platform",        "platformtheme", "platformpluginpath", "plugin", "display",
                                     "qwindowgeometry", "qwindowtitle",  "qwindowicon",        "style",  "stylesheet"};
    for (const char* name : withValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    QCommandLineOption reverse(QStringLiteral("reverse"));
    reverse.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(reverse);
}

} // namespace

std::optional<int> Startup::parseCommandLine(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    // Qt's own options are single-dash words (-platform xcb), as QApplication reads them.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral("A small, fast bookmark launcher: a tiny list of your web links."));
    // Not addHelpOption(): its --help-all lists Qt's options, which only QApplication could print.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays help on commandline options."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    addQtOptions(parser);

    const bool parsed = parser.parse(arguments);
    if (parsed && !parser.isSet(help) && !parser.isSet(version) && parser.positionalArguments().isEmpty())
        return std::nullopt;
    if (parsed && parser.isSet(version)) {
        QTextStream(stdout) << "hopmark " HOPMARK_VERSION << Qt::endl;
        return 0;
    }
    // Only the help text needs an application object; the program ends right after it.
    std::optional<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app.emplace(argc, argv);
    if (parsed && parser.isSet(help)) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    QTextStream err(stderr);
    if (parsed)
        err << "hopmark: takes no arguments: " << Error::quoted(parser.positionalArguments().join(QLatin1Char(' ')))
            << Qt::endl;
    else
        err << "hopmark: " << parser.errorText() << Qt::endl;
    err << parser.helpText();
    return 2;
}

Startup::FontWarmUp::FontWarmUp()
    : m_thread([] {
          // Fontconfig loads its configuration once per process, whichever thread asks first.
          // The start waits for this thread before its first window, so unlike the folder's
          // reader it keeps the program's priority: on a busy machine a lowered one would make
          // the window wait behind other programs.
          FcInit();
      })
{
}

Startup::FontWarmUp::~FontWarmUp()
{
    wait();
}

void Startup::FontWarmUp::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void Startup::choosePlatform()
{
    // An explicit choice of platform is the user's; only the Wayland default is overridden.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        g_platformChosen = true;
    }
}

void Startup::setUpApplication()
{
    // The application has read it; the programs we start (the browser) choose their own.
    if (g_platformChosen) {
        qunsetenv("QT_QPA_PLATFORM");
        g_platformChosen = false;
    }
    QCoreApplication::setApplicationName(QStringLiteral("Hopmark"));
    QGuiApplication::setDesktopFileName(QStringLiteral(HOPMARK_DESKTOP_ID));
    // A hidden window (minimised to the tray, or the add-link window loaded for its menu)
    // keeps the program running; it ends when the last loaded window is unloaded.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // The windows name the fonts they were designed with; Liberation has the same metrics.
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    // The program's icon is given to the windows that show it, when they first do
    // (Icons::useProgramIcon).
}
