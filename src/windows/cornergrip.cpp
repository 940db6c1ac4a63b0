// SPDX-License-Identifier: MIT
#include "cornergrip.h"

CornerGrip::CornerGrip(QWidget* parent) : QSizeGrip(parent)
{
    // The diagonal resize cursor shows, as over a window's corner border.
    setCursor(Qt::SizeFDiagCursor);
}

void CornerGrip::paintEvent(QPaintEvent*) {}
