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
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>

namespace {

/// "Import "links.hmb"": an import as the history names it, by the file's name.
QString importName(const QString& path)
{
    return LinkHistory::named(QStringLiteral("Import"), QFileInfo(path).fileName());
}

} // namespace

void NewItem::createMenu()
{
    pup.setObjectName(QStringLiteral("pup"));
    pup.setTitle(QStringLiteral("pop"));

    const auto item = [this](const char* name, const QString& caption, auto handler) {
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
    // The list's own keys, shown beside the commands they run; the list takes the keys itself
    // (the menu's shortcuts act only while the menu is up).
    const auto keyed = [&item](const char* name, const QString& caption, const QKeySequence& key, auto handler) {
        QAction* action = item(name, caption, handler);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetShortcut);
        return action;
    };
    // The list's own commands, run on the main window loaded when the item is chosen.
    const auto onList = [this](void (Main::*command)()) {
        return [this, command] {
            if (Main* main = m_program.loadedMain())
                (main->*command)();
        };
    };
    mnuOpen = keyed("mnuOpen", QStringLiteral("Open"), QKeySequence(Qt::Key_Enter), onList(&Main::Hopmarks_DblClick));
    mnuEdit =
        keyed("mnuEdit", QStringLiteral("Edit..."), QKeySequence(Qt::SHIFT | Qt::Key_F2), &NewItem::mnuEdit_Click);
    mnuRename = keyed("mnuRename", QStringLiteral("Rename"), QKeySequence(Qt::Key_F2), onList(&Main::renameSelected));
    mnuCopy =
        keyed("mnuCopy", QStringLiteral("Copy URL"), QKeySequence(Qt::CTRL | Qt::Key_C), onList(&Main::Hopmarks_Copy));
    mnuPaste =
        keyed("mnuPaste", QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), onList(&Main::Hopmarks_Paste));
    mnuUndo = keyed("mnuUndo", QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), &NewItem::mnuUndo_Click);
    mnuFind = keyed("mnuFind", QStringLiteral("Find"), QKeySequence(Qt::CTRL | Qt::Key_F), onList(&Main::showFind));
    sepKeys = pup.addSeparator();
    sepKeys->setObjectName(QStringLiteral("sepKeys"));
    mnuRestore = item("mnuRestore", QStringLiteral("&Restore"), &NewItem::mnuRestore_Click);
    mnuExit = item("mnuExit", QStringLiteral("E&xit"), &NewItem::mnuExit_Click);
}

void NewItem::showListVariant(bool list)
{
    for (QAction* action : {mnuNew, mnuDel, mnuOptions, mnuImport, mnuExport, mnuExportLinks, sep, mnuOpen, mnuEdit,
                            mnuRename, mnuCopy, mnuPaste, mnuUndo, mnuFind, sepKeys})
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
    enableListItems();
    pup.popup(globalPos);
}

void NewItem::popUpTrayMenu(const QPoint& globalPos)
{
    showListVariant(false);
    pup.popup(globalPos);
}

QString NewItem::selectedTitle() const
{
    const Main* main = m_program.loadedMain();
    return main ? main->selectedTitle() : QString();
}

void NewItem::enableListItems()
{
    const Main* main = m_program.loadedMain();
    const bool selected = !selectedTitle().isEmpty();
    for (QAction* action : {mnuDel, mnuOpen, mnuEdit, mnuRename, mnuCopy})
        action->setEnabled(selected);
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    mnuPaste->setEnabled(main && clipboard && !clipboard->formats().isEmpty());
    LinkHistory& history = m_program.history();
    mnuUndo->setEnabled(history.canUndo());
    // A title's "&" is shown, never taken for the item's access key.
    QString undoText = history.undoText();
    mnuUndo->setText(history.canUndo() ? QStringLiteral("Undo ") + undoText.replace(u'&', QStringLiteral("&&"))
                                       : QStringLiteral("Undo"));
    mnuFind->setEnabled(main != nullptr);
}

void NewItem::closeMenu()
{
    pup.hide();
}

void NewItem::mnuNew_Click()
{
    ErrorReport::unhandled(m_program, [this] {
        if (!m_editedTitle.isEmpty()) {
            // The window edited a link: it adds one afresh.
            m_editedTitle.clear();
            setWindowTitle(QStringLiteral("Add New Item"));
            Nickname->setText(QStringLiteral("New Hopmark"));
            Path->setText(QStringLiteral("http://"));
        }
        show();
        raise();
        activateWindow();
    });
}

void NewItem::mnuDel_Click()
{
    ErrorReport::unhandled(m_program, [this] {
        const SettingsKey setup = SettingsKey::open(Keys::WindowsSetup);
        const QString title = selectedTitle();
        if (title.isEmpty())
            return;
        Main* main = m_program.loadedMain();
        // The list stands at the next link, scrolled as it was.
        const ListPlace next = main->placeWithoutSelected();
        const QString folder = linkFolderPath(setup);
        try {
            // Deleted for good, its bytes kept in the change can still bring it back.
            const std::optional<Links::Change> change = trashOrAsk(main, [&](Links::Existing existing) {
                return existing == Links::Existing::Trash ? Links::deleteLink(folder, title)
                                                          : Links::deleteLinkForGood(folder, title);
            });
            if (!change)
                return;
            m_program.history().add(LinkHistory::named(QStringLiteral("Delete"), title), folder, {*change});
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
                const QString folder = linkFolderPath(setup);
                const Bookmarks::ImportSummary summary = BookmarkImport::run(exporter.boxParent(), book, folder);
                m_program.history().add(importName(book), folder, summary.changes);
                if (!summary.firstAdded.isEmpty())
                    m_program.placeList({summary.firstAdded, std::nullopt});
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
            Books::ImportSummary summary;
            Books::ImportOutcome outcome = Books::ImportOutcome::NotABook;
            try {
                outcome = Books::importBook(book, &summary, forGood);
            } catch (const Error&) {
                // The pages written before the failing one can be taken back too.
                m_program.history().add(importName(book), linkFolderPath(setup), summary.changes);
                throw;
            }
            if (outcome == Books::ImportOutcome::NotABook) {
                MessageBox::show(exporter.boxParent(), MessageBox::Icon::Information, QStringLiteral("Bad book"),
                                 Error::quoted(book) + QStringLiteral(" is empty or not a valid book!"));
                return;
            }
            m_program.history().add(importName(book), linkFolderPath(setup), summary.changes);
            MessageBox::show(exporter.boxParent(), MessageBox::Icon::Information, QStringLiteral("Book imported"),
                             summary.text());
            m_program.placeList({first, std::nullopt});
        });
    });
}

void NewItem::mnuEdit_Click()
{
    ErrorReport::unhandled(m_program, [this] {
        const SettingsKey setup = SettingsKey::open(Keys::WindowsSetup);
        const QString title = selectedTitle();
        if (title.isEmpty())
            return;
        Main* main = m_program.loadedMain();
        QString url;
        try {
            url = Links::readLinkUrl(linkFolderPath(setup), title);
        } catch (const Error& error) {
            ErrorReport::general(error, main);
            return;
        }
        m_editedTitle = title;
        setWindowTitle(QStringLiteral("Edit Item"));
        Nickname->setText(title);
        Path->setText(url);
        Nickname->setFocus();
        show();
        raise();
        activateWindow();
    });
}

void NewItem::mnuUndo_Click()
{
    ErrorReport::unhandled(m_program, [this] {
        LinkHistory& history = m_program.history();
        if (!history.canUndo())
            return;
        const QString what = history.undoText();
        QString place;
        try {
            place = history.undo();
        } catch (const Error& error) {
            MessageBox::show(m_program.loadedMain(), MessageBox::Icon::Information, QStringLiteral("Undo"),
                             QStringLiteral("Cannot undo %1: %2.").arg(what, error.description()));
            return;
        }
        if (place.isEmpty())
            m_program.refreshList();
        else
            m_program.refreshList({place, std::nullopt});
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
