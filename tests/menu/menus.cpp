// SPDX-License-Identifier: MIT
#include "menus.h"

#include "newitem.h"

#include <QAction>
#include <QMenu>

QMenu* pup(NewItem& window)
{
    // findChild searches all descendants by object name and gives null when there is none.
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
        // Hidden actions are skipped, and a separator is shown as "-".
        if (action->isVisible())
            items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return items;
}
