// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

class NewItem;
class QAction;
class QMenu;

/// The menu of the loaded add-link window, and one of its items by name.
QMenu* pup(NewItem& window);
QAction* menuItem(NewItem& window, const char* name);
/// The captions of the items of `menu` that are visible, "-" for a separator, in order.
QStringList visibleItems(const QMenu* menu);
