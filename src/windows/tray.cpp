// SPDX-License-Identifier: MIT
#include "tray.h"

#include <QWidget>

Tray::Tray(QWidget* mainWindow) : QObject(mainWindow) {}
void Tray::putUp() {}
bool Tray::available()
{
    return false;
}
