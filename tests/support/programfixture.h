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
#include <QTemporaryDir>

class Exporter;
class Main;
class NewItem;
class QListView;

/// Lets deferred deletes and queued calls run, as the event loop would between two events.
void settle();

/// One test's world: the real program with its real windows, in a store and link folder of
/// its own (nothing stored yet: each test provisions what it needs, or calls start()), HOME
/// pointed into the same temporary folder (the book dialogs and the first book location start
/// there), seams that answer message boxes and file dialogs, a record of what the fake
/// browsers (FakeBrowser) the program starts receive, and a spy on the program's end.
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
        QString program; // the path it runs from
        QStringList arguments;
    };
    /// The starts of fake browsers (FakeBrowser, or browser() below) while the fixture lives,
    /// oldest first. Programs really start, so each look first waits, a few seconds at most,
    /// until every program started so far has written down its start.
    class Launches {
    public:
        QList<Started> all() const;
        qsizetype size() const { return all().size(); }
        bool isEmpty() const { return all().isEmpty(); }
        Started first() const { return all().value(0); }
        Started at(qsizetype i) const { return all().value(i); }

    private:
        friend class ProgramFixture;
        QTemporaryDir m_log;
    };
    Launches started;
    /// A fake browser at `path` below env.root() (a name without a folder: in a folder that
    /// leads the PATH while the fixture lives); its full path, to be stored as the Browser.
    QString browser(const QString& path = QStringLiteral("bin/browser"));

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
    QByteArray m_oldPath;
};
