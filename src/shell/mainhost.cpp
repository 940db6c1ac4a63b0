// SPDX-License-Identifier: MIT
#include "mainhost.h"

#include "errorreport.h"
#include "main.h"

#include <QScopeGuard>
#include <QSystemTrayIcon>

MainHost::~MainHost()
{
    delete m_main.data();
}

void MainHost::load()
{
    auto* main = new Main;
    bool loaded = false;
    // The start-up sequence arms no error handler: a missing key or value ends the program.
    ErrorReport::unhandled([main, &loaded] {
        main->Form_Load();
        loaded = true;
    });
    if (!loaded) {
        delete main;
        return;
    }
    m_main = main;
    // A close from the window system has no handler of its own to report a failure to.
    QObject::connect(main, &Main::closeRequested, main, [this] { ErrorReport::unhandled([this] { unload(); }); });
    Forms::loaded(main);
}

void MainHost::show()
{
    if (!m_main)
        load();
    if (m_main)
        m_main->showWindow();
}

void MainHost::hide()
{
    if (m_main)
        m_main->hide();
}

void MainHost::unload()
{
    Main* main = m_main;
    if (!main)
        return;
    m_main = nullptr;
    // The unload is never cancelled: the window goes even when its position cannot be
    // stored, and that failure then goes on to the command that unloaded it.
    const auto destroy = qScopeGuard([main] {
        // The tray icon goes with the window now, not when the window is finally deleted:
        // a list refresh puts the new window's icon up at once.
        for (QSystemTrayIcon* icon : main->findChildren<QSystemTrayIcon*>())
            icon->hide();
        Forms::unload(main);
    });
    main->Form_Unload();
}

bool MainHost::isLoaded() const
{
    return m_main;
}

void MainHost::storePosition()
{
    // The caller decides what a failure means (Exit ends the program with the top-level report).
    if (m_main)
        m_main->writePosition();
}

QString MainHost::selectedTitle() const
{
    return m_main ? m_main->selectedTitle() : QString();
}

QWidget* MainHost::widget() const
{
    return m_main;
}

Main* MainHost::window() const
{
    return m_main;
}
