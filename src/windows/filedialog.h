// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

/// A file dialog's stored settings.
struct FileDialogSettings {
    QString title;
    QString filter;        // "Description (*.ext)" in Qt's form, several joined by ";;"
    QString initialFolder; // a file's path there also gives the name first shown
    QString defaultSuffix; // empty for none
    bool executablesOnly = false;
    /// A save dialog, which asks before a file is replaced, instead of an open-file dialog.
    bool save = false;
};

/// Open-file and save dialogs. A cancelled dialog throws Error::Cancelled into the calling command.
namespace FileDialog {

/// Shows the dialog modally; returns the chosen path (the file need not exist).
QString choose(QWidget* parent, const FileDialogSettings& settings);

/// Tests: the dialog is not shown; `handler` gets its settings and answers with a path,
/// or std::nullopt for Cancel. An empty handler restores the real dialogs.
using Handler = std::function<std::optional<QString>(const FileDialogSettings&)>;
void setHandler(Handler handler);

} // namespace FileDialog
