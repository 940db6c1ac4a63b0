// SPDX-License-Identifier: MIT
#pragma once

#include "launcher.h"

#include <QString>
#include <QStringList>

// What launcher.cpp shares with the platform bodies of Launcher (launcher_posix.cpp,
// launcher_windows.cpp).
namespace Launcher {

/// Whether there is a program at `program`; a bare name is looked up on the PATH.
bool programExists(const QString& program);

/// Gives `verdict` nothing to report, from the event loop: for a program that is not watched.
void giveNothing(QObject* context, const Verdict& verdict);

/// Starts `program` the platform's own way, with what openUrl() promises.
void startProgram(const QString& program, const QStringList& arguments, QObject* context, Verdict verdict);

} // namespace Launcher
