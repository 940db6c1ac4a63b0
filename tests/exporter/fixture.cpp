// SPDX-License-Identifier: MIT
#include "fixture.h"

#include "exporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEvent>

Fixture::Fixture() : m_oldHome(qgetenv("HOME"))
{
    // HOME is pointed into the temporary root before the store is provisioned and the main window
    // shown, so QDir::homePath and the first book location resolve inside that root.
    qputenv("HOME", QFile::encodeName(env.root()));
    env.provision(1200, 300, QStringLiteral("/usr/bin/old-browser"));
    main.show();
    // Drops the "show" just recorded, so each test sees only the calls it causes itself.
    main.calls.clear();
}

Fixture::~Fixture()
{
    // Only an export window a test has already loaded is unloaded here, before the main window.
    if (Exporter* exporter = Forms::exporterIfLoaded())
        exporter->unload();
    main.unload();
    // The check for the last window runs while the seams still answer for Program::end.
    settle();
    // HOME is restored last, after settle, so queued work that runs during settle still sees the
    // temporary home.
    qputenv("HOME", m_oldHome);
}

QStringList Fixture::tree() const
{
    QStringList entries;
    QDirIterator it(env.root(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir root(env.root());
    while (it.hasNext())
        entries.append(root.relativeFilePath(it.next()));
    // Sorted so that two snapshots compare equal whatever order the iterator visits entries in.
    entries.sort();
    return entries;
}

void settle()
{
    // Deferred deletes are flushed both before and after processEvents, because queued calls run
    // there can post further deleteLater calls that the first flush would not reach.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
