// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

/// Our SVG pictures, rendered at the exact device pixel size they are shown at, so that
/// their pixel-aligned edges stay sharp on every screen instead of being scaled from a bitmap.
namespace Icons {

/// Renders the SVG resource `path` into a pixmap of `logicalSize` at `devicePixelRatio`.
QPixmap render(const QString& path, QSize logicalSize, qreal devicePixelRatio);

/// An icon of the SVG resource `path`, drawn at each of `sizes` (logical pixels) at 1x and 2x.
QIcon rendered(const QString& path, const QList<int>& sizes);

/// The program's icon (a sheet of paper with a paper clip), also the tray icon.
QIcon program();

/// The add-link and export windows' icon (a blue disc with a white plus).
QIcon addItem();

} // namespace Icons
