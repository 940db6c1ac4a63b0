// SPDX-License-Identifier: MIT
// The part of Main that changes the folder from the list itself, as a file manager's list
// does: links dropped or pasted on it, titles dragged or copied out, F2 and the Delete key.
// Each change is followed by a list refresh that leaves the list at the link it concerns.
#include "main_window.h"

#include "bookmarks.h"
#include "controls.h"
#include "error.h"
#include "errorreport.h"
#include "linkmime.h"
#include "links.h"
#include "messagebox.h"
#include "newitem.h"
#include "program.h"
#include "settings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

void Main::Hopmarks_OLEDragDrop(const QList<Bookmarks::Bookmark>& links)
{
    // Added once the drop is over: the program the links come from waits for its end, and
    // the command may show a box and loads the window afresh.
    QTimer::singleShot(0, this, [this, links] { addLinks(links, QStringLiteral("Drop")); });
}

void Main::Hopmarks_Paste()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QList<Bookmarks::Bookmark> links = data ? LinkMime::links(*data) : QList<Bookmarks::Bookmark>();
    if (links.isEmpty()) {
        // Said, so that a paste never seems to do nothing.
        const QString text = data && data->hasText() ? data->text().trimmed() : QString();
        MessageBox::show(this, MessageBox::Icon::Information, QStringLiteral("Hopmark"),
                         text.isEmpty() ? QStringLiteral("The clipboard holds no link to paste.")
                                        : QStringLiteral("The clipboard's text is not a link: \"%1\". A link starts "
                                                         "with a scheme such as https://, or with a host name such "
                                                         "as example.org.")
                                              .arg(Error::quoted(text, 80)));
        return;
    }
    addLinks(links, QStringLiteral("Paste"));
}

void Main::addLinks(const QList<Bookmarks::Bookmark>& links, const QString& how)
{
    if (links.isEmpty())
        return;
    ErrorReport::unhandled(m_program, [this, &links, &how] {
        const SettingsKey setup = SettingsKey::open(Keys::WindowsSetup);
        const QString folder = linkFolderPath(setup);
        QString first;
        QList<Links::Change> changes;
        bool refused = false;
        try {
            for (const Bookmarks::Bookmark& link : links) {
                QString url;
                try {
                    url = Bookmarks::openableUrl(link.url);
                } catch (const Error&) {
                    refused = true;
                    continue;
                }
                // Never in place of another link: a taken title gets a number.
                Links::Change change;
                const QString title = Bookmarks::addBookmark(folder, link.title, url, &change);
                changes.append(std::move(change));
                if (first.isEmpty())
                    first = title;
            }
        } catch (const Error& error) {
            // The links added before the failure stay.
            ErrorReport::general(error, this);
        }
        m_program.history().add(changes.size() == 1 ? LinkHistory::named(how, first)
                                                    : QStringLiteral("%1 %2 links").arg(how).arg(changes.size()),
                                folder, changes);
        if (refused)
            MessageBox::show(this, MessageBox::Icon::Information, QStringLiteral("Hopmark"),
                             QStringLiteral("Only http, https, ftp and file links can be added."));
        if (!first.isEmpty())
            refreshAt(ListPlace{first, std::nullopt});
    });
}

void Main::Hopmarks_Copy()
{
    const QString title = selectedTitle();
    if (title.isEmpty())
        return;
    ErrorReport::unhandled(m_program, [this, &title] {
        QString url;
        try {
            const SettingsKey setup = SettingsKey::open(Keys::WindowsSetup);
            url = Links::readLinkUrl(linkFolderPath(setup), title);
        } catch (const Error& error) {
            linkUnreadable(error);
            return;
        }
        auto* data = new QMimeData;
        LinkMime::put(*data, title, url);
        QGuiApplication::clipboard()->setMimeData(data);
    });
}

void Main::Hopmarks_AfterLabelEdit(const QString& title, const QString& newTitle)
{
    if (newTitle == title)
        return;
    ErrorReport::unhandled(m_program, [this, &title, &newTitle] {
        const SettingsKey setup = SettingsKey::open(Keys::WindowsSetup);
        try {
            const QString folder = linkFolderPath(setup);
            const Links::Change change = Links::renameLink(folder, title, newTitle);
            m_program.history().add(LinkHistory::named(QStringLiteral("Rename"), title), folder, {change});
        } catch (const Error& error) {
            // Nothing changed: the same report as New... gives for the title.
            ErrorReport::addLink(error, this);
            return;
        }
        refreshAt(ListPlace{newTitle, std::nullopt});
    });
}

void Main::renameSelected()
{
    const QModelIndexList selected = Hopmarks->selectionModel()->selectedIndexes();
    if (!selected.isEmpty())
        Hopmarks->edit(selected.first());
}

void Main::Hopmarks_DeleteKey()
{
    m_program.newItem().mnuDel_Click();
}

void Main::refreshAt(const std::optional<ListPlace>& place)
{
    try {
        if (place)
            m_program.refreshList(*place);
        else
            m_program.refreshList();
    } catch (const Error& error) {
        // The list is back, but the position could not be stored.
        ErrorReport::general(error, m_program.loadedMain());
    }
}
