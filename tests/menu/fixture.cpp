// SPDX-License-Identifier: MIT
#include "fixture.h"

#include "exporter.h"
#include "newitem.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QMenu>
#include <QTest>

Fixture::Fixture() : m_oldHome(qgetenv("HOME"))
{
    // HOME points into the temporary folder, so anything written under home stays inside the test.
    // The old value is put back by the destructor.
    qputenv("HOME", QFile::encodeName(env.root()));
    env.provision(1200, 300, QStringLiteral("/usr/bin/true"));
    main.show();
    // Clearing the calls and the load count leaves only what the test itself causes.
    main.calls.clear();
    main.loads = 0;
}

Fixture::~Fixture()
{
    // Every window is unloaded in the destructor body, while the seams and main members are still
    // alive. They are destroyed only after the body ends.
    if (NewItem* newItem = Forms::newItemIfLoaded())
        newItem->unload();
    if (Exporter* exporter = Forms::exporterIfLoaded())
        exporter->unload();
    main.unload();
    // Deferred deletes run before HOME is restored.
    settle();
    qputenv("HOME", m_oldHome);
}

QStringList Fixture::links() const
{
    return QDir(env.linkFolder()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void settle()
{
    // processEvents alone does not delete objects given to deleteLater. Sending DeferredDelete
    // before and after it also catches deletes posted by the calls it ran.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QMenu* pup(NewItem& window)
{
    return window.findChild<QMenu*>(QStringLiteral("pup"));
}

QAction* menuItem(NewItem& window, const char* name)
{
    return window.findChild<QAction*>(QLatin1String(name));
}

QStringList visibleItems(const QMenu* menu)
{
    QStringList items;
    for (const QAction* action : menu->actions()) {
        if (action->isVisible())
            items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return items;
}
