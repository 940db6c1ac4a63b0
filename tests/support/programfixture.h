// SPDX-License-Identifier: MIT
#pragma once

#include "program.h"
#include "seams.h"
#include "testenv.h"

#include <QByteArray>
#include <QList>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

class Exporter;
class Main;
class NewItem;
class QListView;

/// Lets deferred deletes and queued calls run, as the event loop would between two events.
void settle();

/// One test's world: the real program with its real windows, in a store and link folder of
/// its own (nothing stored yet: each test provisions what it needs, or calls start()), HOME
/// pointed into the same temporary folder (the book dialogs and the first book location start
/// there), seams that answer message boxes and file dialogs, a browser starter that records
/// what it is asked to start, and a spy on the program's end.
class ProgramFixture {
public:
    ProgramFixture();
    /// Destroys the program with the windows still loaded, and lets the event loop finish.
    ~ProgramFixture();
    ProgramFixture(const ProgramFixture&) = delete;
    ProgramFixture& operator=(const ProgramFixture&) = delete;

    TestEnvironment env;
    Seams seams;
    Program program;
    QSignalSpy ended{&program, &Program::ended};

    /// The store provisioned with the browser "/usr/bin/old-browser", and the main window shown.
    void start();
    /// The statuses the program ended with, oldest first.
    QList<int> endings() const;

    struct Started {
        QString program;
        QStringList arguments;
    };
    /// Programs the open command started, oldest first.
    QList<Started> started;
    /// Lets programs really start (the recording starter is taken away).
    void useRealStarter();

    /// The loaded main window, or nullptr.
    Main* main() const { return program.loadedMain(); }
    /// The add-link window while it is loaded, or nullptr. Windows the program has unloaded
    /// are destroyed first, as the event loop would destroy them.
    NewItem* loadedNewItem() const;
    /// The export window while it is loaded, or nullptr; likewise.
    Exporter* loadedExporter() const;
    QListView* list() const;
    /// The titles the list shows.
    QStringList titles() const;
    /// The title the list has selected, empty for none.
    QString selectedTitle() const;
    /// Selects the entry with `title` (clicking it, as the user would).
    void select(const QString& title) const;
    /// Double-clicks the entry with `title`.
    void doubleClick(const QString& title) const;
    /// Right-clicks the entry with `title`: the press brings up the list menu.
    void rightClick(const QString& title) const;
    /// Chooses the item `name` of the add-link window's menu (loading that window hidden).
    void choose(const char* name);

    /// A value of the settings key as a float, as the program would read it back.
    float storedFloat(const QString& name) const;
    /// Sets or (with an invalid variant) removes a value of the settings key.
    void setStored(const QString& name, const QVariant& data) const;

private:
    QByteArray m_oldHome;
    bool m_homeWasSet = false;
};
