// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class QPoint;

/// The add-link window. It also owns the program's one pop-up menu, so reaching the menu
/// loads this window hidden.
class NewItem : public QWidget {
    Q_OBJECT
public:
    /// Loads the window, hidden, with its fields at their initial texts.
    NewItem();

    /// Pops up the list variant of the menu at `globalPos`.
    void popUpListMenu(const QPoint& globalPos);
    /// Pops up the tray variant of the menu at `globalPos`.
    void popUpTrayMenu(const QPoint& globalPos);

    /// Unloads the window: what was typed is lost, the next load starts afresh.
    void unload();
};
