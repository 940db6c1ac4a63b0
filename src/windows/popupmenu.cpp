// SPDX-License-Identifier: MIT
// The program's one pop-up menu, `pup`, and its commands. It belongs to the add-link window
// and is shown in two variants, the list menu and the tray menu, made by switching items
// visible or invisible just before it pops up.
#include "newitem.h"

#include "error.h"
#include "errorreport.h"
#include "exporter.h"
#include "forms.h"
#include "links.h"
#include "settings.h"

#include <QAction>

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
    sep = pup.addSeparator();
    sep->setObjectName(QStringLiteral("sep"));
    mnuRestore = item("mnuRestore", QStringLiteral("&Restore"), &NewItem::mnuRestore_Click);
    mnuExit = item("mnuExit", QStringLiteral("E&xit"), &NewItem::mnuExit_Click);
}

void NewItem::showListVariant(bool list)
{
    for (QAction* action : {mnuNew, mnuDel, mnuOptions, mnuImport, mnuExport, sep})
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

void NewItem::mnuNew_Click()
{
    ErrorReport::unhandled([this] {
        show();
        raise();
        activateWindow();
    });
}

void NewItem::mnuDel_Click()
{
    ErrorReport::unhandled([] {
        [[maybe_unused]] const SettingsKey setup = SettingsKey::open(Keys::WindowsSetup);
        MainForm& main = Forms::main();
        const QString title = main.selectedTitle();
        if (title.isEmpty())
            return;
        try {
            Links::deleteLink(linkFolderPath(), title);
        } catch (const Error& error) {
            // Another program removed the file after the list was read: say so, and show
            // the list as the folder now is. Any other failure is not ours to pass over.
            if (error.number() != Error::FileNotFound)
                throw;
            ErrorReport::general(error, main.widget());
        }
        main.refreshList();
    });
}

void NewItem::mnuOptions_Click()
{
    ErrorReport::unhandled([] { Forms::exporter().browserCommand(); });
}

void NewItem::mnuImport_Click()
{
    ErrorReport::unhandled([] { Forms::exporter().importCommand(); });
}

void NewItem::mnuExport_Click()
{
    ErrorReport::unhandled([] {
        Exporter& exporter = Forms::exporter();
        exporter.show();
        exporter.raise();
        exporter.activateWindow();
    });
}

void NewItem::mnuRestore_Click()
{
    ErrorReport::unhandled([] { Forms::main().restore(); });
}

void NewItem::mnuExit_Click()
{
    ErrorReport::unhandled([] {
        // Like Close, Exit keeps the window's place for the next start.
        Forms::main().storePosition();
        Program::end(0);
    });
}
