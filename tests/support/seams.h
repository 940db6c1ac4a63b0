// SPDX-License-Identifier: MIT
#pragma once

#include "filedialog.h"
#include "messagebox.h"

#include <QList>
#include <QString>

#include <optional>

/// Answers the program's message boxes and file dialogs for as long as it lives, so GUI
/// tests never block in a modal loop.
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

    /// The one box shown so far as box() writes it; when none or several were shown, a line
    /// that says so, which no box() matches.
    QString onlyBox() const;
    /// A box as "<icon> | <title> | <text>".
    static QString box(MessageBox::Icon icon, const QString& title, const QString& text);
};

/// Checks that exactly one box was shown, with `icon`, `title` and `text`.
#define QCOMPARE_BOX(seams, icon, title, text) QCOMPARE((seams).onlyBox(), Seams::box(icon, title, text))
/// The same for a text that starts with `textStart` (the rest names a file or the system's words).
#define QCOMPARE_BOX_START(seams, icon, title, textStart)                                                              \
    QCOMPARE((seams).onlyBox().left(Seams::box(icon, title, textStart).size()), Seams::box(icon, title, textStart))
