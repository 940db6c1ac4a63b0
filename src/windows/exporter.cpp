// SPDX-License-Identifier: MIT
#include "exporter.h"

#include "forms.h"

Exporter::Exporter()
{
    Forms::loaded(this);
}

void Exporter::browserCommand() {}
void Exporter::importCommand() {}

void Exporter::unload()
{
    Forms::unloaded(this);
    deleteLater();
}
