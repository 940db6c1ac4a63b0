// SPDX-License-Identifier: MIT
#pragma once

#include "filedialog.h"
#include "messagebox.h"

#include <QList>
#include <QString>

#include <optional>

/// Answers the program's message boxes and file dialogs and records the program's end,
/// for as long as it lives, so GUI tests never block in a modal loop.
class Seams {
public:
    Seams();
    ~Seams();
    Seams(const Seams&) = delete;
    Seams& operator=(const Seams&) = delete;

    /// Boxes shown so far, oldest first.
    QList<MessageBox::Shown> messages;
    /// Dialogs shown so far, oldest first.
    QList<FileDialogSettings> dialogs;
    /// Answers for the next dialogs, in order: a path, or std::nullopt for Cancel.
    /// A dialog with no answer left is cancelled.
    QList<std::optional<QString>> answers;
    /// Statuses passed to Program::end, oldest first.
    QList<int> endings;
};
