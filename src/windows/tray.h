// SPDX-License-Identifier: MIT
#pragma once

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

class Program;
class QWidget;

/// The main window's tray icon. It lives and dies with the main window.
class Tray : public QObject {
    Q_OBJECT
public:
    /// Creates the icon (not yet shown) as a child of the main window.
    Tray(Program& program, QWidget* mainWindow);
    /// Takes the icon down: it never outlives the main window.
    ~Tray() override;

    /// Puts the icon up.
    void putUp();
    /// Whether the desktop has a notification area right now.
    static bool available();

private:
    void SysTray_Activated(QSystemTrayIcon::ActivationReason reason);

    Program& m_program;
    // The menu the notification area itself shows on a right click (see tray.cpp). Declared
    // before the icon so that it is destroyed after it: the icon must never refer to a menu
    // that is gone.
    QMenu m_platformMenu;
    QSystemTrayIcon m_icon;
};
