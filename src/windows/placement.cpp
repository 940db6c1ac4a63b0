// SPDX-License-Identifier: MIT
#include "placement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

/// The start of a span of `length` beginning at `start`, moved into [low, high).
int spanInside(int start, int length, int low, int high)
{
    // Example for the span range [0, 100): start 90 with length 30 gives min(90, 70), so 70;
    // length 150 gives min(90, -50), then max(0, -50), so 0. The lower bound wins, which keeps the
    // start inside.
    return std::max(low, std::min(start, high - length));
}

} // namespace

QRect Placement::keptInside(const QRect& frame, const QRect& available)
{
    const int left = spanInside(frame.left(), frame.width(), available.left(), available.left() + available.width());
    const int top = spanInside(frame.top(), frame.height(), available.top(), available.top() + available.height());
    return QRect(QPoint(left, top), frame.size());
}

QRect Placement::clientOnScreen(const QRect& client)
{
    const QScreen* screen = QGuiApplication::screenAt(client.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return client;
    // The rectangle grows by the allowance, is fitted to the screen, then shrinks back, so the
    // frame's title bar lands on the screen.
    return keptInside(client + frameAllowance, screen->availableGeometry()) - frameAllowance;
}
