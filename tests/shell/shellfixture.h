// SPDX-License-Identifier: MIT
#pragma once

#include "guifixture.h"
#include "launcher.h"
#include "mainhost.h"

#include <QList>
#include <QString>
#include <QStringList>

class Main;
class QListView;

/// One test's world with the real main window: its host (not loaded, and nothing stored yet:
/// each test provisions what it needs), and a browser starter that records what it is asked
/// to start.
class ShellFixture : public GuiWorld {
public:
    ShellFixture();
    /// Unloads whatever is still loaded and lets the event loop finish with it.
    ~ShellFixture();
    ShellFixture(const ShellFixture&) = delete;
    ShellFixture& operator=(const ShellFixture&) = delete;

    MainHost host;

    struct Started {
        QString program;
        QStringList arguments;
    };
    /// Programs the open command started, oldest first.
    QList<Started> started;
    /// Lets programs really start (the recording starter is taken away).
    void useRealStarter();

    Main* window() const { return host.window(); }
    QListView* list() const;
    /// The titles the list shows.
    QStringList titles() const;
    /// Selects the entry with `title` (clicking it, as the user would).
    void select(const QString& title) const;
    /// Double-clicks the entry with `title`.
    void doubleClick(const QString& title) const;
    /// Right-clicks the entry with `title`: the press brings up the list menu.
    void rightClick(const QString& title) const;

    /// A value of the settings key as a float, as the program would read it back.
    float storedFloat(const QString& name) const;
    /// Sets or (with an invalid variant) removes a value of the settings key.
    void setStored(const QString& name, const QVariant& data) const;
    /// Messages shown so far as "title|text".
    QStringList messageTexts() const;
};
