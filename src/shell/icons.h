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

/// The program's icon (a sheet of paper with a paper clip), at the usual icon sizes.
QIcon program();

} // namespace Icons
