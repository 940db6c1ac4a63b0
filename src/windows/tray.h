// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QWidget;

/// The main window's tray icon. It lives and dies with the main window.
class Tray : public QObject {
    Q_OBJECT
public:
    /// Creates the icon (not yet shown) as a child of the main window.
    explicit Tray(QWidget* mainWindow);
    /// Puts the icon up.
    void putUp();
    /// Whether the desktop has a notification area right now.
    static bool available();
};
