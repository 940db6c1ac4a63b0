// SPDX-License-Identifier: MIT
#pragma once

#include "error.h"
#include "links.h"

#include <QList>
#include <QString>
#include <QUndoStack>

#include <optional>

/// The changes the program's windows made to the link folder, for as long as it runs, to be
/// taken back the last first (Undo). A change is made first and kept afterwards: the commands
/// on the stack are only ever undone.
class LinkHistory {
public:
    /// Keeps the changes made in `folder` as one step, named `what` ("Delete "Banana""). A step
    /// that changed nothing is not kept.
    void add(const QString& what, const QString& folder, QList<Links::Change> changes);
    bool canUndo() const { return m_stack.canUndo(); }
    /// What undo() takes back, as add() named it.
    QString undoText() const { return m_stack.undoText(); }
    /// Takes the last step back and returns the title the list is to stand at. Throws Error when
    /// it cannot (a link was changed since): nothing is taken back then, and the step is dropped.
    QString undo();

    /// "Delete "Banana"": what a step is called, with the title shown as a message shows it.
    static QString named(const QString& command, const QString& title);

private:
    // Where a step that failed to be taken back leaves its error; before the stack, which
    // its steps outlive.
    std::optional<Error> m_failure;
    QUndoStack m_stack;
};
