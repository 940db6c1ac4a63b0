// SPDX-License-Identifier: MIT
// The part of NewItem that is the program's one pop-up menu, `pup`, and its commands. The menu
// belongs to the add-link window and is shown in two variants, the list menu and the tray
// menu, made by switching items visible or invisible just before it pops up.
#include "newitem.h"

#include "bookmarkimport.h"
#include "bookmarks.h"
#include "books.h"
#include "browserchooser.h"
#include "error.h"
#include "errorreport.h"
#include "exporter.h"
#include "links.h"
#include "main_window.h"
#include "messagebox.h"
#include "program.h"
#include "settings.h"

#include <QAction>
#include <QDir>

void NewItem::createMenu()
{
    pup.setObjectName(QStringLiteral("pup"));
    pup.setTitle(QStringLiteral("pop"));

    const auto item = [this](const char* name, const QString& caption, void (NewItem::*handler)()) {
        QAction* action = pup.addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    mnuNew = item("mnuNew", QStringLiteral("New..."), &NewItem::mnuNew_Click);
    mnuDel = item("mnuDel", QStringLiteral("Delete..."), &NewItem::mnuDel_Click);
    mnuOptions = item("mnuOptions", QStringLiteral("&Browser..."), &NewItem::mnuOptions_Click);
    mnuImport = item("mnuImport", QStringLiteral("Import Books..."), &NewItem::mnuImport_Click);
    mnuExport = item("mnuExport", QStringLiteral("Export Books..."), &NewItem::mnuExport_Click);
    mnuExportLinks = item("mnuExportLinks", QStringLiteral("Export All Links..."), &NewItem::mnuExportLinks_Click);
    sep = pup.addSeparator();
    sep->setObjectName(QStringLiteral("sep"));
    mnuRestore = item("mnuRestore", QStringLiteral("&Restore"), &NewItem::mnuRestore_Click);
    mnuExit = item("mnuExit", QStringLiteral("E&xit"), &NewItem::mnuExit_Click);
}

void NewItem::showListVariant(bool list)
{
    for (QAction* action : {mnuNew, mnuDel, mnuOptions, mnuImport, mnuExport, mnuExportLinks, sep})
        action->setVisible(list);
    mnuRestore->setVisible(!list);
    // mnuExit is in both variants; its visibility is never changed.
}

// The menu pops up without a nested event loop: the handler that asked for it returns at
// once, and the chosen item's command runs from the event loop when the menu closes. A
// command may so unload the very window whose event popped the menu up.

void NewItem::popUpListMenu(const QPoint& globalPos)
{
    showListVariant(true);
    pup.popup(globalPos);
}

void NewItem::popUpTrayMenu(const QPoint& globalPos)
{
    showListVariant(false);
    pup.popup(globalPos);
}

void NewItem::closeMenu()
{
    pup.hide();
}

void NewItem::mnuNew_Click()
{
    ErrorReport::unhandled(m_program, [this] {
        show();
        raise();
        activateWindow();
    });
}

void NewItem::mnuDel_Click()
{
    ErrorReport::unhandled(m_program, [this] {
        const SettingsKey setup = SettingsKey::open(Keys::WindowsSetup);
        Main* main = m_program.loadedMain();
        const QString title = main ? main->selectedTitle() : QString();
        if (title.isEmpty())
            return;
        // The list stands at the next link, scrolled as it was.
        const ListPlace next = main->placeWithoutSelected();
        const QString folder = linkFolderPath(setup);
        try {
            try {
                Links::deleteLink(folder, title);
            } catch (const Error& error) {
                // Nothing is deleted for good unless the user says so; No leaves the link.
                if (error.number() != Error::NotTrashed)
                    throw;
                if (!ErrorReport::deleteForGood(error, main))
                    return;
                Links::deleteLinkForGood(folder, title);
            }
        } catch (const Error& error) {
            // Another program removed the file after the list was read: say so, and show
            // the list as the folder now is. Any other failure is not ours to pass over.
            if (error.number() != Error::FileNotFound)
                throw;
            ErrorReport::general(error, main);
        }
        m_program.refreshList(next);
    });
}

void NewItem::mnuOptions_Click()
{
    ErrorReport::unhandled(m_program, [this] { BrowserChooser::run(m_program); });
}

void NewItem::mnuImport_Click()
{
    ErrorReport::unhandled(m_program, [this] {
        // Opened before the command's own handler, so that a store without it stops here; a
        // book's import itself reads the link folder afresh for each page it writes.
        const SettingsKey setup = SettingsKey::open(Keys::WindowsSetup);
        Exporter& exporter = m_program.exporter();
        // Pages written before a failing one stay written.
        m_program.fileCommand(exporter.importDialog, [this, &exporter, &setup](const QString& book) {
            // A browser's bookmark file is known by its contents, whatever its name.
            if (Bookmarks::isBookmarkFile(book)) {
                // The list then stands at the first link added.
                const QString first = BookmarkImport::run(exporter.boxParent(), book, linkFolderPath(setup));
                if (!first.isEmpty())
                    m_program.placeList({first, std::nullopt});
                return;
            }
            // The list then stands at the book's first page. The book is one short line, read
            // twice: first for that title, then by the import.
            const QString first = Books::readBook(book).constFirst();
            // A page over a link the trash cannot take asks first; No stops the import there.
            const auto forGood = [&exporter](const Error& reason) {
                if (!ErrorReport::deleteForGood(reason, exporter.boxParent()))
                    throw Error::standard(Error::Cancelled);
                return true;
            };
            if (Books::importBook(book, forGood) == Books::ImportOutcome::NotABook) {
                MessageBox::show(exporter.boxParent(), MessageBox::Icon::Information, QStringLiteral("Bad book"),
                                 Error::quoted(book) + QStringLiteral(" is empty or not a valid book!"));
                return;
            }
            m_program.placeList({first, std::nullopt});
        });
    });
}

void NewItem::mnuExport_Click()
{
    ErrorReport::unhandled(m_program, [this] {
        Exporter& exporter = m_program.exporter();
        exporter.show();
        exporter.raise();
        exporter.activateWindow();
    });
}

void NewItem::mnuExportLinks_Click()
{
    ErrorReport::unhandled(m_program, [this] {
        const SettingsKey setup = SettingsKey::open(Keys::WindowsSetup);
        Exporter& exporter = m_program.exporter();
        m_program.fileCommand(exporter.exportLinksDialog, [&exporter, &setup](const QString& path) {
            const int count = Bookmarks::exportLinks(linkFolderPath(setup), path);
            MessageBox::show(exporter.boxParent(), MessageBox::Icon::Information, QStringLiteral("Export All Links"),
                             QStringLiteral("%1 written to %2.")
                                 .arg(count == 1 ? QStringLiteral("1 link") : QStringLiteral("%1 links").arg(count),
                                      Error::quoted(QDir::toNativeSeparators(path))));
        });
    });
}

void NewItem::mnuRestore_Click()
{
    ErrorReport::unhandled(m_program, [this] { m_program.restoreMain(); });
}

void NewItem::mnuExit_Click()
{
    ErrorReport::unhandled(m_program, [this] {
        // Like Close, Exit keeps the window's place for the next start.
        if (Main* main = m_program.loadedMain())
            main->writePosition();
        m_program.end(0);
    });
}
