// SPDX-License-Identifier: MIT
#pragma once

#include "fakemain.h"
#include "seams.h"
#include "testenv.h"

#include <QByteArray>
#include <QStringList>

class NewItem;
class QAction;
class QMenu;

/// One test's world: a provisioned store and link folder, HOME in the same temporary
/// folder, the message box and file dialog seams, and a fake main window, shown, with its
/// calls cleared. On destruction every window still loaded is unloaded while the seams
/// still answer for Program::end, so no test leaves a loaded window to the next.
class Fixture {
public:
    Fixture();
    ~Fixture();
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    TestEnvironment env;
    Seams seams;
    FakeMain main;

    /// The names in the link folder, sorted.
    QStringList links() const;

private:
    QByteArray m_oldHome;
};

/// Lets deferred deletes and queued calls run, as the event loop would between two events.
void settle();

/// The menu of the loaded add-link window, and one of its items by name.
QMenu* pup(NewItem& window);
QAction* menuItem(NewItem& window, const char* name);
/// The captions of the items of `menu` that are visible, "-" for a separator, in order.
QStringList visibleItems(const QMenu* menu);
