// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

/// The export window. It also owns the program's three file dialogs, so using one of them
/// loads this window hidden.
class Exporter : public QWidget {
    Q_OBJECT
public:
    /// Loads the window, hidden, with its fields at their initial texts.
    Exporter();

    /// The "&Browser..." menu command: choose the browser program and store it.
    void browserCommand();
    /// The "Import Books..." menu command: turn a book's pages into links.
    void importCommand();

    /// Unloads the window: what was typed is lost, the next load starts afresh.
    void unload();
};
