// SPDX-License-Identifier: MIT
#include "tray.h"

#include "errorreport.h"
#include "icons.h"
#include "newitem.h"
#include "program.h"

#include <QCursor>
#include <QWidget>

// How a right click on the icon reaches us. Qt speaks two tray protocols on Linux:
//
// - XEmbed (the icon is a small window of ours docked into the tray): Qt reports every right
//   button press as activated(Context), whether or not the icon has a context menu; when it
//   has one, Qt pops that menu up first, by itself.
// - StatusNotifierItem over D-Bus: the tray host draws the icon and decides. Without a
//   context menu Qt publishes no menu, and the host may call the item's ContextMenu method,
//   which Qt reports as activated(Context) (KDE Plasma, for one, does so). Other hosts, GNOME
//   Shell's AppIndicator extension among them, never call it: they only show a menu that the
//   item publishes over D-Bus, so without one a right click shows nothing at all.
//
// So the icon must carry a context menu of its own. It cannot be NewItem's `pup`: that menu
// dies whenever the add-link window is unloaded, while Qt's D-Bus tray keeps a plain pointer
// to the menu it was given, and when given another one deletes the old menu's D-Bus adaptor,
// which died with that menu. A tray menu must outlive its icon. The icon's menu is therefore
// the tray variant (Restore, Exit) made here and owned by the tray; its items run pup's own
// commands. activated(Context) pops up pup's tray variant only when no menu is up yet: with a
// host that calls ContextMenu instead of showing the published menu.

Tray::Tray(Program& program, QWidget* mainWindow) : QObject(mainWindow), m_program(program), m_icon(this)
{
    setObjectName(QStringLiteral("Tray"));
    m_icon.setObjectName(QStringLiteral("SysTray"));
    m_icon.setIcon(Icons::program());
    m_icon.setToolTip(QStringLiteral("Hopmark"));

    // The same captions as pup's tray variant; each item runs pup's command, and reaching
    // pup loads the add-link window hidden, as a right click on the list does.
    m_platformMenu.setObjectName(QStringLiteral("trayMenu"));
    QAction* restore = m_platformMenu.addAction(QStringLiteral("&Restore"));
    restore->setObjectName(QStringLiteral("trayRestore"));
    connect(restore, &QAction::triggered, this, [this] { m_program.newItem().mnuRestore_Click(); });
    QAction* exit = m_platformMenu.addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("trayExit"));
    connect(exit, &QAction::triggered, this, [this] { m_program.newItem().mnuExit_Click(); });
    m_icon.setContextMenu(&m_platformMenu);

    connect(&m_icon, &QSystemTrayIcon::activated, this, &Tray::SysTray_Activated);
}

Tray::~Tray()
{
    // Take the icon down before anything else of the main window goes.
    m_icon.hide();
}

void Tray::putUp()
{
    m_icon.show();
}

bool Tray::available()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void Tray::SysTray_Activated(QSystemTrayIcon::ActivationReason reason)
{
    ErrorReport::unhandled(m_program, [&] {
        switch (reason) {
        case QSystemTrayIcon::Trigger:
        case QSystemTrayIcon::DoubleClick:
        case QSystemTrayIcon::MiddleClick:
            m_program.restoreMain();
            break;
        case QSystemTrayIcon::Context:
            if (!m_platformMenu.isVisible())
                m_program.newItem().popUpTrayMenu(QCursor::pos());
            break;
        case QSystemTrayIcon::Unknown:
            break;
        }
    });
}
