// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// The web browsers installed on this system, as their desktop entries offer them, and the
/// Browser value each stands for.
namespace Browsers {

/// One browser the user can choose.
struct Choice {
    /// The desktop entry's id ("firefox-esr.desktop"), or defaultId for the desktop's opener.
    QString id;
    QString name;
    /// An icon theme's name or an absolute path; empty for none.
    QString icon;
    /// The Browser value that opens links with it.
    QString value;
};

/// The id of the first choice, the desktop's URL opener: whatever the user has made the
/// default web browser in the desktop's settings.
inline const QString defaultId = QStringLiteral("xdg-open");
inline const QString defaultName = QStringLiteral("Default web browser");

/// The folders desktop entries are installed in, best first, those that do not exist too:
/// XDG_DATA_HOME's (~/.local/share/applications), each of XDG_DATA_DIRS's
/// (/usr/local/share:/usr/share when unset), then Flatpak's and Snap's exported entries.
QStringList applicationFolders();

/// The browsers whose entries are in `folders`: those that open http or https links
/// (x-scheme-handler/http or /https in their MimeType), leaving out hidden ones, those not to
/// be displayed and those whose TryExec program is missing. An id found in more than one
/// folder is the first folder's. In the order of the folders, by name within each. An entry
/// that cannot be read or parsed, or a folder that cannot be listed, is passed over.
QList<Choice> inFolders(const QStringList& folders);

/// The default web browser, then the browsers in applicationFolders().
QList<Choice> installed();

/// The index of the choice whose value stands for the same command as `value`, or -1 when
/// none does. A program looked up on the PATH and the path it is found at are the same.
qsizetype find(const QList<Choice>& choices, const QString& value);

/// The Browser value for the program the user names: a path (a relative one is made
/// absolute) or a name looked up on the PATH, which becomes the path it is found at. Throws
/// Error::FileNotFound when there is no such program, Error::PathFileAccess when it is a
/// folder or no file, and Error::PermissionDenied when it may not be run.
QString programValue(const QString& program);

/// The Browser value for what the command line names: the id of one of `choices`, or a
/// program as programValue() takes it. Throws Error::FileNotFound, naming the ids there are,
/// for a desktop entry id that is not among them.
QString valueFor(const QList<Choice>& choices, const QString& nameOrProgram);

} // namespace Browsers
