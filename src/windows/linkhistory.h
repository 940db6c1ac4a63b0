// SPDX-License-Identifier: MIT
#pragma once

#include "links.h"

#include <QList>
#include <QString>

/// The changes the program's windows made to the link folder, for as long as it runs, to be
/// taken back the last first (Undo). A change is made first and kept afterwards: the steps
/// are only ever taken back, never made again.
class LinkHistory {
public:
    /// Keeps the changes made in `folder` as one step, named `what` ("Delete "Banana""). A step
    /// that changed nothing is not kept.
    void add(const QString& what, const QString& folder, QList<Links::Change> changes);
    bool canUndo() const { return !m_steps.isEmpty(); }
    /// What undo() takes back, as add() named it.
    QString undoText() const { return m_steps.isEmpty() ? QString() : m_steps.last().what; }
    /// Takes the last step back and returns the title the list is to stand at. Throws Error when
    /// it cannot (a link was changed since): nothing is taken back then, and the step is dropped.
    QString undo();

    /// "Delete "Banana"": what a step is called, with the title shown as a message shows it.
    static QString named(const QString& command, const QString& title);

private:
    struct Step {
        QString what;
        QString folder;
        QList<Links::Change> changes;
    };
    QList<Step> m_steps;
};
