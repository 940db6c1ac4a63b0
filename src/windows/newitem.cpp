// SPDX-License-Identifier: MIT
#include "newitem.h"

#include "forms.h"

NewItem::NewItem()
{
    Forms::loaded(this);
}

void NewItem::popUpListMenu(const QPoint&) {}
void NewItem::popUpTrayMenu(const QPoint&) {}

void NewItem::unload()
{
    Forms::unloaded(this);
    deleteLater();
}
