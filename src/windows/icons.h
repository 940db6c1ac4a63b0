// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

/// Our SVG pictures, at the exact device pixel size they are shown at, so that their
/// pixel-aligned edges stay sharp on every screen instead of being scaled from a bitmap.
///
/// The sizes the program shows on ordinary screens were rendered from the SVGs when the program
/// was built and are compiled in as bare pixels: a start needs no SVG renderer and no image
/// decoder. Any other size is rendered from the SVG when it is first asked for, through Qt's
/// SVG image plugin. Either way a picture is made once and then shared, also by the windows of
/// a later load.
namespace Icons {

/// The SVG resource `path` as a pixmap of `logicalSize` at `devicePixelRatio`.
QPixmap render(const QString& path, QSize logicalSize, qreal devicePixelRatio);

/// An icon of the SVG resource `path`, drawn at each of `sizes` (logical pixels) at 1x and 2x.
QIcon rendered(const QString& path, const QList<int>& sizes);

/// The program's icon (a sheet of paper with a paper clip), also the tray icon.
QIcon program();

/// Gives every window without an icon of its own the program's icon, unless it has one:
/// before the first window that shows it (a box, a file dialog, the main window in the task
/// bar). The main window, a tool window, shows none, and making the icon's sizes for the
/// window system costs a start 0.3 MiB.
void useProgramIcon();

/// The add-link and export windows' icon (a blue disc with a white plus).
QIcon addItem();

} // namespace Icons
