// SPDX-License-Identifier: MIT
#include "startup.h"

#include "icons.h"

#include <QApplication>
#include <QFont>

namespace {

// Set when the platform was chosen here, so that it is not handed on to the browser.
bool g_platformChosen = false;

} // namespace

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
    QGuiApplication::setDesktopFileName(QStringLiteral("hopmark"));
    // A hidden window (minimised to the tray, or the add-link window loaded for its menu)
    // keeps the program running; it ends when the last loaded window is unloaded.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // The windows name the fonts they were designed with; Liberation has the same metrics.
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QGuiApplication::setWindowIcon(Icons::program());
}
