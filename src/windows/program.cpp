// SPDX-License-Identifier: MIT
#include "program.h"

#include "activation.h"
#include "error.h"
#include "errorreport.h"
#include "exporter.h"
#include "filedialog.h"
#include "main_window.h"
#include "newitem.h"
#include "tray.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTimer>

#include <utility>

Program::Program(EarlyList* earlyList) : m_earlyList(earlyList) {}

Program::~Program()
{
    delete m_main.data();
    delete m_newItem.data();
    delete m_exporter.data();
}

void Program::showMain()
{
    if (!m_main) {
        auto* main = new Main(*this);
        bool loaded = false;
        // The start-up sequence arms no error handler: a missing key or value ends the program.
        ErrorReport::unhandledAtStart(*this, [main, &loaded] {
            main->Form_Load();
            loaded = true;
        });
        if (!loaded) {
            delete main;
            return;
        }
        m_main = main;
    }
    m_main->showWindow();
}

std::unique_ptr<Tray> Program::takeKeptTrayIcon()
{
    return std::move(m_keptTrayIcon);
}

Main* Program::loadedMain() const
{
    return m_main;
}

void Program::hideMain()
{
    if (m_main)
        m_main->hide();
}

void Program::unloadMain()
{
    Main* main = m_main;
    if (!main)
        return;
    m_main = nullptr;
    m_listPlace = main->place();
    // The unload is never cancelled: the window goes even when its position cannot be stored,
    // and that failure then goes on to the command that unloaded it.
    const auto destroy = qScopeGuard([this, main] {
        // The tray icon goes with the window now, not when the window is finally deleted: a
        // list refresh puts the new window's icon up at once.
        main->takeTrayIconDown();
        destroyLater(main);
        endWhenNoneIsLoaded();
    });
    main->Form_Unload();
}

void Program::refreshList()
{
    refreshListAt(std::nullopt);
}

void Program::refreshList(const ListPlace& place)
{
    refreshListAt(place);
}

void Program::refreshListAt(const std::optional<ListPlace>& place)
{
    // The tray icon stays up while the window is loaded afresh: the desktop's panel never
    // sees it go and come back (some panels would move it to their end). It goes when the new
    // window does not load.
    if (m_main)
        m_keptTrayIcon = m_main->releaseTrayIcon();
    const auto dropKeptIcon = qScopeGuard([this] { m_keptTrayIcon.reset(); });
    // Without a place of the command's, the list stands where the unload left it.
    const auto show = [this, &place] {
        if (place)
            placeList(*place);
        showMain();
    };
    try {
        unloadMain();
    } catch (...) {
        // The list comes back even when the position could not be stored.
        show();
        throw;
    }
    show();
}

void Program::placeList(const ListPlace& place)
{
    m_listPlace = place;
}

ListPlace Program::takeListPlace()
{
    return std::exchange(m_listPlace, {});
}

void Program::restoreMain()
{
    hideMain();
    showMain();
}

void Program::bringToFront(const QByteArray& startupId, const QByteArray& activationToken)
{
    // The file commands unload the main window while their dialog is up, and show it again
    // when it closes; the box or dialog is what the user has to answer first.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        Activation::prepare(*modal, {}, activationToken);
        modal->raise();
        modal->activateWindow();
        Activation::activate(*modal, startupId);
        return;
    }
    if (m_main) {
        hideMain();
        Activation::prepare(*m_main, startupId, activationToken);
    }
    showMain();
    if (m_main) {
        m_main->focusList();
        Activation::activate(*m_main, startupId);
    }
}

NewItem& Program::newItem()
{
    if (!m_newItem)
        m_newItem = new NewItem(*this);
    return *m_newItem;
}

void Program::unloadNewItem()
{
    NewItem* newItem = m_newItem;
    if (!newItem)
        return;
    m_newItem = nullptr;
    newItem->closeMenu();
    destroyLater(newItem);
    endWhenNoneIsLoaded();
}

Exporter& Program::exporter()
{
    if (!m_exporter)
        m_exporter = new Exporter(*this);
    return *m_exporter;
}

void Program::unloadExporter()
{
    Exporter* exporter = m_exporter;
    if (!exporter)
        return;
    m_exporter = nullptr;
    destroyLater(exporter);
    endWhenNoneIsLoaded();
}

void Program::fileCommand(const FileDialogSettings& dialog, const std::function<void(const QString& path)>& act)
{
    fileCommand([this, &dialog] { return FileDialog::choose(exporter().boxParent(), dialog); }, act);
}

void Program::fileCommand(const std::function<QString()>& ask, const std::function<void(const QString& answer)>& act)
{
    QWidget* parent = exporter().boxParent();
    try {
        unloadMain();
        act(ask());
    } catch (const Error& error) {
        if (error.number() != Error::Cancelled)
            ErrorReport::general(error, parent);
    }
    // In every outcome: without the main window the program has no visible window and no
    // tray icon.
    showMain();
}

int Program::loadedCount() const
{
    return int(bool(m_main)) + int(bool(m_newItem)) + int(bool(m_exporter));
}

void Program::end(int status)
{
    emit ended(status);
}

void Program::destroyLater(QWidget* window)
{
    window->hide();
    window->deleteLater();
}

void Program::endWhenNoneIsLoaded()
{
    // Qt's own quit-on-last-window-closed cannot be used: it counts hidden windows as closed.
    if (loadedCount() > 0 || m_endCheckPending)
        return;
    m_endCheckPending = true;
    QTimer::singleShot(0, this, [this] {
        m_endCheckPending = false;
        if (loadedCount() == 0)
            end(0);
    });
}
