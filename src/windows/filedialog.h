// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

/// What a file dialog asks for. Every kind reports Cancel as a distinct outcome.
enum class FileDialogKind {
    /// Any name, also of a file that does not exist yet, in an open-file dialog.
    AnyFile,
    /// An existing file: a file to be read.
    ExistingFile,
    /// A new or an existing name, in a save-file dialog that asks nothing about replacing a
    /// file. Only a save dialog has a name field in every platform's dialog (GTK's open
    /// dialog has none).
    NewOrExistingFile,
    /// A file to be written, in a save-file dialog that asks before an existing file is
    /// replaced: for a file that is not the user's own kind, such as a browser's bookmarks.
    SaveFile,
};

/// A file dialog's stored settings.
struct FileDialogSettings {
    QString title;
    QString filter;        // "Description (*.ext)" in Qt's form, several joined by ";;"
    QString initialFolder; // a file's path there also gives the name first shown
    QString defaultSuffix; // empty for none
    bool executablesOnly = false;
    FileDialogKind kind = FileDialogKind::AnyFile;
};

/// Open-file and save dialogs. A cancelled dialog throws Error::Cancelled into the calling command.
namespace FileDialog {

/// Shows the dialog modally; returns the chosen path.
QString choose(QWidget* parent, const FileDialogSettings& settings);

/// Tests: the dialog is not shown; `handler` gets its settings and answers with a path,
/// or std::nullopt for Cancel. An empty handler restores the real dialogs.
using Handler = std::function<std::optional<QString>(const FileDialogSettings&)>;
void setHandler(Handler handler);

} // namespace FileDialog
