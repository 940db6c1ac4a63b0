// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

class QWidget;

/// A later start's start-up tokens, handed to the window manager when the running copy shows
/// its window for it: a window manager that prevents focus stealing gives the focus only to a
/// window that can show the user asked for it.
namespace Activation {

/// The user time an X11 start-up id carries ("..._TIME<ms>"), or 0 when it carries none.
quint32 timeOfStartupId(const QByteArray& startupId);

/// Before `window` is shown: on X11 the window is marked with the start-up id, on Wayland the
/// activation token is put where Qt looks for it when the window asks to be activated.
void prepare(QWidget& window, const QByteArray& startupId, const QByteArray& activationToken);

/// After `window` is shown: on X11 the desktop's start-up feedback is ended and the window
/// asks to be activated at the time of the key press that started the later copy.
void activate(QWidget& window, const QByteArray& startupId);

} // namespace Activation
