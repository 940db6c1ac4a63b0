// SPDX-License-Identifier: MIT
#include "controltable.h"

void placeControl(QWidget* control, const ControlRow& row)
{
    control->setObjectName(row.name);
    control->setGeometry(Twips::rect(row.twips.x(), row.twips.y(), row.twips.width(), row.twips.height()));
    // Set, never inherited: a control of a bold window may be regular.
    if (row.font)
        control->setFont(*row.font);
}
