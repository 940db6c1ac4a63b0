// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

/// Windows and controls are measured in twips, 1440 to the inch and 15 to a logical pixel;
/// Qt scales logical pixels to the screen's device pixel ratio.
namespace Twips {

constexpr int perPixel = 15;

constexpr int px(int twips)
{
    return twips / perPixel;
}

inline QRect rect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

/// A font of `family` at `points`, bold or regular (set, never inherited from the window).
inline QFont font(const QString& family, qreal points, bool bold = false)
{
    QFont result(family);
    result.setPointSizeF(points);
    result.setBold(bold);
    return result;
}

} // namespace Twips
